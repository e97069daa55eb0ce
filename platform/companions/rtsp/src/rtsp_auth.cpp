/*
 * Turns a 401 into the Authorization header of the requests that follow. OnUnauthorized picks a
 * challenge from the answer, decides whether another try makes sense, and stores the challenge
 * with a fresh cnonce and a zeroed nonce count. HeaderFor builds its text from that stored state
 * and may advance the count, so a header belongs to one request. Accepted ends a run of stale
 * renewals, which otherwise runs into a limit.
 */
#include "rtsp_auth.h"

#include "rtsp_headers.h"

#include <glib.h>

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace lumora_rtsp {
namespace {

constexpr int kMostStaleRenewals = 3;

// The digest comes back as lowercase hex text, the form in which DigestResponse feeds one hash
// into the next.
std::string Md5Hex(const std::string& text) {
  gchar* hex = g_compute_checksum_for_string(G_CHECKSUM_MD5, text.data(), static_cast<gssize>(text.size()));
  std::string digest = hex != nullptr ? hex : "";
  g_free(hex);
  return digest;
}

// A quoted-string of RFC 7230 section 3.2.6.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    // CR and LF are dropped because they would end the header line; a quote or backslash is kept
    // with a backslash before it.
    if (c != '\r' && c != '\n') quoted += c;
  }
  return quoted + "\"";
}

bool OffersAuth(const char* qop) {
  // Whole items are compared, so "auth-int,auth" matches and "auth-int" alone does not.
  for (const std::string& item : ReadCommaList(qop))
    if (strcasecmp(item.c_str(), "auth") == 0) return true;
  return false;
}

// Copies the parameters into strings, so the result outlives the parsed credentials. Names match
// in any case, unknown ones are ignored, and the scheme is left for the caller to set.
Challenge ReadChallenge(const GstRTSPAuthCredential* credential) {
  Challenge challenge;
  for (GstRTSPAuthParam** param = credential->params; param != nullptr && *param != nullptr; ++param) {
    const char* name = (*param)->name;
    const char* value = (*param)->value != nullptr ? (*param)->value : "";
    if (name == nullptr) continue;
    if (strcasecmp(name, "realm") == 0) challenge.realm = value;
    else if (strcasecmp(name, "nonce") == 0) challenge.nonce = value;
    else if (strcasecmp(name, "opaque") == 0) challenge.opaque = value;
    else if (strcasecmp(name, "algorithm") == 0) challenge.algorithm = value;
    else if (strcasecmp(name, "qop") == 0) challenge.qopAuth = OffersAuth(value);
    else if (strcasecmp(name, "stale") == 0) challenge.stale = strcasecmp(value, "true") == 0;
  }
  return challenge;
}

// A Digest challenge without a nonce or with another algorithm is passed over, which lets a later
// Digest or a Basic one be chosen.
bool Computable(const Challenge& digest) {
  return !digest.nonce.empty() && (digest.algorithm.empty() || strcasecmp(digest.algorithm.c_str(), "MD5") == 0 ||
                                   strcasecmp(digest.algorithm.c_str(), "MD5-sess") == 0);
}

}  // namespace

Challenge ChooseChallenge(GstRTSPMessage* answer) {
  Challenge basic;
  Challenge digest;
  GstRTSPAuthCredential** credentials = gst_rtsp_message_parse_auth_credentials(answer, GST_RTSP_HDR_WWW_AUTHENTICATE);
  for (GstRTSPAuthCredential** credential = credentials; credential != nullptr && *credential != nullptr;
       ++credential) {
    // The first usable challenge of a scheme wins; a Digest that fails Computable leaves the place
    // open for the next.
    if ((*credential)->scheme == GST_RTSP_AUTH_DIGEST && digest.scheme == Challenge::Scheme::kNone) {
      Challenge read = ReadChallenge(*credential);
      if (Computable(read)) {
        digest = read;
        digest.scheme = Challenge::Scheme::kDigest;
      }
    } else if ((*credential)->scheme == GST_RTSP_AUTH_BASIC && basic.scheme == Challenge::Scheme::kNone) {
      basic = ReadChallenge(*credential);
      basic.scheme = Challenge::Scheme::kBasic;
    }
  }
  if (credentials != nullptr) gst_rtsp_auth_credentials_free(credentials);
  // With neither scheme found, `basic` is still empty and its kNone tells the caller so.
  return digest.scheme != Challenge::Scheme::kNone ? digest : basic;
}

std::string DigestResponse(const Challenge& challenge, const std::string& user, const std::string& password,
                           const std::string& method, const std::string& uri, const std::string& nc,
                           const std::string& cnonce) {
  // `method` and `uri` enter the hash as given, so they must be those of the request sent. Without
  // qop the nonce count stays out of the hash.
  std::string ha1 = Md5Hex(user + ":" + challenge.realm + ":" + password);
  if (strcasecmp(challenge.algorithm.c_str(), "MD5-sess") == 0)
    ha1 = Md5Hex(ha1 + ":" + challenge.nonce + ":" + cnonce);
  const std::string ha2 = Md5Hex(method + ":" + uri);
  if (challenge.qopAuth) return Md5Hex(ha1 + ":" + challenge.nonce + ":" + nc + ":" + cnonce + ":auth:" + ha2);
  return Md5Hex(ha1 + ":" + challenge.nonce + ":" + ha2);
}

Authenticator::Authenticator(std::string user, std::string password, std::function<uint32_t()> random)
    : user_(std::move(user)), password_(std::move(password)), random_(std::move(random)) {}

Authenticator::Verdict Authenticator::OnUnauthorized(GstRTSPMessage* answer, bool sentCredentials) {
  if (user_.empty()) return Verdict::kNoCredentials;
  const Challenge offered = ChooseChallenge(answer);
  if (offered.scheme == Challenge::Scheme::kNone) return Verdict::kRefused;
  // After sent credentials, only a stale Digest with a different nonce earns another try; the same
  // nonce again would just repeat the refusal. Three renewals in a row pass, and a fourth is
  // refused unless Accepted came in between.
  const bool renewal = sentCredentials && offered.scheme == Challenge::Scheme::kDigest &&
                       challenge_.scheme == Challenge::Scheme::kDigest && offered.stale &&
                       offered.nonce != challenge_.nonce && staleRenewals_ < kMostStaleRenewals;
  if (sentCredentials && !renewal) return Verdict::kRefused;
  staleRenewals_ = renewal ? staleRenewals_ + 1 : 0;
  challenge_ = offered;
  // The count belongs to the nonce, so the first request under the new one carries nc=00000001.
  nonceCount_ = 0;
  char cnonce[17];
  // Two 32-bit values as eight hex digits each fill 16 characters and leave one for the
  // terminator.
  snprintf(cnonce, sizeof cnonce, "%08x%08x", random_(), random_());
  cnonce_ = cnonce;
  return Verdict::kRetry;
}

// Returns "" until a challenge is stored. With qop each call uses up a nonce count, so a repeated
// request needs a new header.
std::string Authenticator::HeaderFor(const std::string& method, const std::string& uri) {
  if (challenge_.scheme == Challenge::Scheme::kBasic) {
    const std::string pair = user_ + ":" + password_;
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(pair.data()), pair.size());
    const std::string header = std::string("Basic ") + encoded;
    g_free(encoded);
    return header;
  }
  if (challenge_.scheme != Challenge::Scheme::kDigest) return {};
  std::string header = "Digest username=" + Quoted(user_) + ", realm=" + Quoted(challenge_.realm) +
                       ", nonce=" + Quoted(challenge_.nonce) + ", uri=" + Quoted(uri);
  char nc[9] = "";
  // Counted up before use, giving 00000001, then 00000002; without qop `nc` stays empty and is not
  // sent.
  if (challenge_.qopAuth) snprintf(nc, sizeof nc, "%08x", ++nonceCount_);
  // The response must be computed from the same nonce count and cnonce that are written below, or
  // the server's own hash will differ.
  header += ", response=" + Quoted(DigestResponse(challenge_, user_, password_, method, uri, nc, cnonce_));
  // Sent back in the server's spelling and without quotes, as are qop and nc.
  if (!challenge_.algorithm.empty()) header += ", algorithm=" + challenge_.algorithm;
  if (!challenge_.opaque.empty()) header += ", opaque=" + Quoted(challenge_.opaque);
  if (challenge_.qopAuth) header += std::string(", qop=auth, nc=") + nc + ", cnonce=" + Quoted(cnonce_);
  return header;
}

}  // namespace lumora_rtsp
