// One tunnel request's settings, taken from the receiver's settings (under their lock) just
// before the request, and the two ways of making the request: the tunnel's HTTP client, or
// the secure transport instance while the secure mode is on.
#pragma once

#include <vector>

#include "lumora/secure_transport.h"
#include "rtp/rtsp/rtsp_receiver_state.h"
#include "rtp/rtsp/tunnel/tunnel_http_client.h"

struct TunnelRequest {
  CString url;   // "http://" + server address + request path
  CString host;  // for the secure transport: brackets removed, host suffix appended
  CString path;
  LONG port = 80;
  LONG proxyMode = 0;
  CString proxyAddress;
  LONG proxyPort = 80;
  LONG timeoutMs = 30000;
  LONG retryCount = 0;
  LONG retryIntervalMs = 0;
  LONG streamNumber = 1;
  LONG cookie = 0;
  LONG accountMode = 0;
  CString user;  // empty in account mode 0
  CString password;
  CString hostSuffix;
};

TunnelRequest ReadTunnelRequest(RtspReceiverShared& gd);
void FillTunnelClient(CHttpClient_Rtsp* client, const TunnelRequest& request);

// The secure transport's calls of one request; 0 for success, else the first failure.
LONG OpenSecureTunnelGet(ISecureTransport* secure, const TunnelRequest& request, DWORD* status);
LONG PostSecureTunnelMessage(ISecureTransport* secure, const TunnelRequest& request, const BYTE* message,
                             size_t length);
