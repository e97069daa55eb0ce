// The camera's authentication: Basic (RFC 2617 section 2) and Digest (RFC 2617 section 3, in
// its RFC 2069 form without qop and with qop="auth"), one or two challenges, nonces shared by
// every connection, a nonce made stale on purpose. Everything a client got wrong about the
// RFC is noted as a violation.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "camera_quirks.h"
#include "rtsp_wire.h"

namespace rtsp_camera {

struct AuthVerdict {
  bool granted = false;
  std::string scheme;                   // of the Authorization given ("" for none)
  std::vector<std::string> challenges;  // WWW-Authenticate values for the 401
  std::vector<std::string> violations;
};

class CameraAuthority {
 public:
  CameraAuthority(const CameraQuirks& quirks, std::string user, std::string password);
  AuthVerdict Check(const RtspMessage& request);
  // A request was granted with the nonce that replaced the stale one.
  bool StaleRenewed() const;
  bool StaleIssued() const;

 private:
  std::vector<std::string> Challenges(bool stale) const;
  void CheckBasic(const std::string& credentials, AuthVerdict* verdict) const;
  void CheckDigest(const RtspMessage& request, const std::string& credentials, AuthVerdict* verdict);

  const CameraAuth kind_;
  const bool withOpaque_;
  const std::string staleOn_;
  const std::string user_;
  const std::string password_;
  const std::string realm_ = "Scripted Camera";
  const std::string opaque_;
  mutable std::mutex lock_;
  std::string nonce_;
  std::vector<std::string> oldNonces_;
  std::map<std::string, unsigned long> lastNc_;
  bool staleIssued_ = false;
  bool staleRenewed_ = false;
};

std::string Md5Hex(const std::string& text);
std::string Base64(const std::string& text);

}  // namespace rtsp_camera
