// Answers to a server's authentication challenge: Basic (RFC 7617) and Digest (RFC 2617,
// with and without qop="auth", MD5 and MD5-sess, opaque returned, stale nonces renewed).
// The challenges are read by GStreamer's parser; the Authorization header is built here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <gst/rtsp/gstrtspmessage.h>

namespace lumora_rtsp {

// The parameters of the challenge chosen, as the server sent them.
struct Challenge {
  enum class Scheme { kNone, kBasic, kDigest } scheme = Scheme::kNone;
  std::string realm;
  std::string nonce;
  std::string opaque;
  std::string algorithm;  // empty, "MD5" or "MD5-sess"
  bool qopAuth = false;   // the server offers qop="auth"
  bool stale = false;
};

// The challenge to answer among all WWW-Authenticate headers of a 401: Digest (with an
// algorithm we can compute) before Basic. kNone when there is none we can answer.
Challenge ChooseChallenge(GstRTSPMessage* answer);

class Authenticator {
 public:
  enum class Verdict { kRetry, kRefused, kNoCredentials };

  Authenticator(std::string user, std::string password, std::function<uint32_t()> random);

  // A 401 arrived for a request that carried `sentCredentials`: retry with credentials, or
  // give up. A stale Digest nonce is renewed without counting as a refusal.
  Verdict OnUnauthorized(GstRTSPMessage* answer, bool sentCredentials);
  // A request got an answer other than 401: the nonce served, its renewals start again.
  void Accepted() { staleRenewals_ = 0; }
  // The Authorization header for a request, or "" before any challenge.
  std::string HeaderFor(const std::string& method, const std::string& uri);
  bool HasChallenge() const { return challenge_.scheme != Challenge::Scheme::kNone; }

 private:
  std::string user_;
  std::string password_;
  std::function<uint32_t()> random_;
  Challenge challenge_;
  uint32_t nonceCount_ = 0;
  std::string cnonce_;
  int staleRenewals_ = 0;
};

// RFC 2617 section 3.2.2: the request-digest of one request.
std::string DigestResponse(const Challenge& challenge, const std::string& user, const std::string& password,
                           const std::string& method, const std::string& uri, const std::string& nc,
                           const std::string& cnonce);

}  // namespace lumora_rtsp
