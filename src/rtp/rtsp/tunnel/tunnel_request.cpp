#include "rtp/rtsp/tunnel/tunnel_request.h"

#include <wininet.h>

#include "rtp/rtsp/tunnel/tunnel_headers.h"

namespace {

// An IPv6 address stored without brackets gets them in the URL.
CString UrlHost(const char* server) {
  const CString host(server);
  return host.Find(':') >= 0 && host.Find('[') < 0 ? "[" + host + "]" : host;
}

// Connect, proxy, credentials, time-outs, option and headers: the steps both requests share.
LONG PrepareSecure(ISecureTransport* secure, const TunnelRequest& request, bool post) {
  // The instance answers the device's challenge itself only where the account mode leaves
  // that to the HTTP library; mode 1 sends its own header, mode 0 nothing.
  const bool handCredentials = TunnelHandsCredentialsToLibrary(request.accountMode);
  LONG failed = secure->Connect(request.host, request.port, request.proxyMode, request.streamNumber, 0, 1);
  if (failed == 0) failed = secure->SetProxy(request.proxyAddress, request.proxyPort, request.streamNumber, 1);
  if (failed == 0)
    failed = secure->SetCredentials(handCredentials ? static_cast<LPCSTR>(request.user) : "",
                                    handCredentials ? static_cast<LPCSTR>(request.password) : "", 1);
  if (failed == 0) failed = secure->SetTimeouts(request.timeoutMs, request.retryCount, request.retryIntervalMs, 1);
  if (failed == 0) failed = secure->SetOption(0);
  LONG index = 1;
  for (const CString& header :
       SecureTunnelHeaders(post, request.cookie, request.accountMode, request.user, request.password)) {
    if (failed == 0) failed = secure->AddHeader(index++, header, HTTP_ADDREQ_FLAG_ADD);
  }
  return failed;
}

}  // namespace

TunnelRequest ReadTunnelRequest(RtspReceiverShared& gd) {
  TunnelRequest request;
  CAutoLock guard(&gd.settingsLock);
  request.url = "http://" + UrlHost(gd.serverAddress) + gd.requestPath;
  request.port = gd.tunnelHttpPort;
  request.proxyMode = gd.proxyMode;
  request.proxyAddress = gd.proxyAddress;
  request.proxyPort = gd.proxyPort;
  request.timeoutMs = gd.timeout * 1000;
  request.retryCount = gd.retryCount;
  request.retryIntervalMs = gd.retryInterval * 1000;
  request.streamNumber = gd.streamNumber;
  request.cookie = gd.tunnelCookie.load();
  request.accountMode = gd.accountMode;
  if (gd.accountMode != 0) {
    request.user = gd.userName;
    request.password = gd.password;
  }
  request.hostSuffix = gd.hostSuffix;
  request.host = ConnectHostOf(request.url, request.hostSuffix);
  request.path = GetUrlComponent(5, request.url) + GetUrlComponent(6, request.url);
  return request;
}

void FillTunnelClient(CHttpClient_Rtsp* client, const TunnelRequest& request) {
  client->m_url = request.url;
  client->m_port = static_cast<DWORD>(request.port);
  client->m_proxyMode = static_cast<DWORD>(request.proxyMode);
  client->m_proxyHost = request.proxyAddress;
  client->m_proxyPort = static_cast<DWORD>(request.proxyPort);
  client->m_timeout = static_cast<DWORD>(request.timeoutMs);
  client->m_cookie = request.cookie;
  client->m_accountMode = request.accountMode;
  client->m_userName = request.user;
  client->m_password = request.password;
  client->m_hostSuffix = request.hostSuffix;
}

LONG OpenSecureTunnelGet(ISecureTransport* secure, const TunnelRequest& request, DWORD* status) {
  *status = 0;
  LONG failed = PrepareSecure(secure, request, false);
  if (failed == 0) failed = secure->Send(request.path, 1, 0);
  DWORD count = 0;
  if (failed == 0) failed = secure->Query(nullptr, 0, status, &count);
  return failed;
}

LONG PostSecureTunnelMessage(ISecureTransport* secure, const TunnelRequest& request, const BYTE* message,
                             size_t length) {
  LONG failed = PrepareSecure(secure, request, true);
  const std::string body = TunnelPostBody(message, length);
  if (failed == 0)
    failed = secure->SendWithBody(request.path, 1, 0, reinterpret_cast<const BYTE*>(body.data()),
                                  static_cast<DWORD>(body.size()));
  return failed;
}
