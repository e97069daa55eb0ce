// CHttpClient_Rtsp: the tunnel's HTTP client, the shared client pattern with the tunnel's
// differences: its own user agent, no cache-defeating parameter (the headers say no-cache),
// the GET kept open for the device's RTSP byte stream and the POST that carries one RTSP
// message in Base64, each with the x-sessioncookie of the tunnel.
#pragma once

#include <vector>

#include "common/http_client.h"

class CHttpClient_Rtsp : public CHttpClientBase {
 public:
  CHttpClient_Rtsp();

  // Filled by the owner before each request.
  LONG m_cookie = 0;
  LONG m_accountMode = 0;

  // Opens the GET: TRUE for status 200 or 204 with the answer open for reading; FALSE with
  // the last error (2006 for 404, 2007 for 401, 2008 for another status).
  BOOL OpenTunnelGet();
  // The bytes of the open GET answer that have arrived, waiting until some do; FALSE at the
  // end of the answer, on a failure or after an abort.
  BOOL ReadTunnelGet(std::vector<BYTE>* bytes);
  // One POST with `message` in Base64 as its body. The device never answers a tunnel's POST
  // (it reads the body as part of the RTSP stream), so nothing is read; the caller closes it.
  BOOL PostTunnelMessage(const BYTE* message, size_t length);

 protected:
  BOOL SendRequestStep(CHttpFile* request, BOOL setError) override;

 private:
  void AddTunnelHeaders(CHttpFile* request, bool post);
  void AddAccount(CHttpFile* request);
};
