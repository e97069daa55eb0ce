#include "rtp/rtsp/tunnel/tunnel_headers.h"

#include <mutex>
#include <random>

#include "common/http_client.h"
#include "common/small_services.h"

namespace {

constexpr int kMaxCredentialText = 255;

}  // namespace

LONG NewTunnelCookie() {
  static std::random_device device;
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  LONG cookie = 0;
  while (cookie == 0) cookie = static_cast<LONG>(device());
  return cookie;
}

CString TunnelCookieHeader(LONG cookie) {
  CString header;
  header.Format("x-sessioncookie:%d", static_cast<int>(cookie));
  return header;
}

bool TunnelSendsBasicHeader(LONG accountMode) { return accountMode == 1; }

bool TunnelHandsCredentialsToLibrary(LONG accountMode) { return accountMode == 2 || accountMode == 3; }

CString TunnelAuthorizationHeader(const CString& user, const CString& password) {
  CString userPart = user;
  CString passwordPart = password;
  // "%s:%s" formatted into 256 characters: what does not fit is cut from the end.
  if (userPart.GetLength() > kMaxCredentialText) userPart = userPart.Left(kMaxCredentialText);
  const int room = kMaxCredentialText - userPart.GetLength() - 1;
  passwordPart = room > 0 ? passwordPart.Left(room) : CString();
  return BasicAuthorizationHeader(userPart, passwordPart);
}

std::vector<CString> SecureTunnelHeaders(bool post, LONG cookie, LONG accountMode, const CString& user,
                                         const CString& password) {
  std::vector<CString> headers = {"Pragma: no-cache", "Cache-Control: no-cache", TunnelCookieHeader(cookie),
                                  "Connection:Keep-Alive", CString("Accept: ") + kTunnelContentType};
  if (post) headers.push_back(CString("Content-Type:") + kTunnelContentType);
  if (TunnelSendsBasicHeader(accountMode)) headers.push_back(TunnelAuthorizationHeader(user, password));
  return headers;
}

std::string TunnelPostBody(const BYTE* message, size_t length) {
  std::string body(4 * ((length + 2) / 3), '\0');
  EncodeBase64(body.data(), message, static_cast<int>(length));
  return body;
}
