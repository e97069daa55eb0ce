#include "rtp/rtsp/tunnel/tunnel_http_client.h"

#include "rtp/rtsp/tunnel/tunnel_headers.h"

namespace {

// Added in the order the device sees them; the last three again only where missing.
void AddHeader(CHttpFile* request, const CString& header, DWORD flags) {
  try {
    request->AddRequestHeaders(header + "\r\n", flags);
  } catch (CException* e) {
    e->Delete();
  }
}

}  // namespace

CHttpClient_Rtsp::CHttpClient_Rtsp() : CHttpClientBase(nullptr, kTunnelUserAgent) {}

void CHttpClient_Rtsp::AddTunnelHeaders(CHttpFile* request, bool post) {
  const CString accept = CString("Accept: ") + kTunnelContentType;
  if (post) AddHeader(request, CString("Content-Type:") + kTunnelContentType, HTTP_ADDREQ_FLAG_ADD);
  for (const CString& header :
       {accept, TunnelCookieHeader(m_cookie), CString("Connection:Keep-Alive"), CString("Pragma: no-cache"),
        CString("Cache-Control: no-cache")}) {
    AddHeader(request, header, HTTP_ADDREQ_FLAG_ADD);
  }
  for (const CString& header : {accept, CString("Pragma: no-cache"), CString("Cache-Control: no-cache")})
    AddHeader(request, header, HTTP_ADDREQ_FLAG_ADD_IF_NEW);
}

void CHttpClient_Rtsp::AddAccount(CHttpFile* request) {
  if (TunnelSendsBasicHeader(m_accountMode)) {
    try {
      request->AddRequestHeaders(TunnelAuthorizationHeader(m_userName, m_password), HTTP_ADDREQ_FLAG_ADD);
    } catch (CException* e) {
      e->Delete();
    }
  } else if (TunnelHandsCredentialsToLibrary(m_accountMode)) {
    request->SetOption(INTERNET_OPTION_USERNAME, const_cast<char*>(static_cast<LPCSTR>(m_userName)),
                       static_cast<DWORD>(m_userName.GetLength()));
    request->SetOption(INTERNET_OPTION_PASSWORD, const_cast<char*>(static_cast<LPCSTR>(m_password)),
                       static_cast<DWORD>(m_password.GetLength()));
  }
}

BOOL CHttpClient_Rtsp::SendRequestStep(CHttpFile* request, BOOL setError) {
  if (request == nullptr) return FALSE;
  AddTunnelHeaders(request, false);
  AddAccount(request);
  return SendRequestWithTimeout(request, this, setError);
}

BOOL CHttpClient_Rtsp::OpenTunnelGet() {
  m_verb = CHttpConnection::HTTP_VERB_GET;
  return SendHttpRequest();
}

BOOL CHttpClient_Rtsp::ReadTunnelGet(std::vector<BYTE>* bytes) {
  bytes->clear();
  if (m_request == nullptr || AbortRequested()) return FALSE;
  ULONGLONG available = 0;
  try {
    available = m_request->GetLength();
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  if (available == 0) return FALSE;
  bytes->resize(static_cast<size_t>(available));
  size_t got = 0;
  while (got < bytes->size()) {
    const DWORD read = ReadHttpData(this, bytes->data() + got, static_cast<DWORD>(bytes->size() - got));
    if (read == 0) break;
    got += read;
  }
  bytes->resize(got);
  return got > 0;
}

BOOL CHttpClient_Rtsp::PostTunnelMessage(const BYTE* message, size_t length) {
  m_verb = CHttpConnection::HTTP_VERB_POST;
  m_lastError = 0;
  if (!OpenHttpSession()) {
    m_lastError = kHttpErrorOpen;
    CreateInternetSession(this);
    Sleep(50);
    return FALSE;
  }
  const std::string body = TunnelPostBody(message, length);
  BOOL sent = FALSE;
  try {
    AddTunnelHeaders(m_request, true);
    AddAccount(m_request);
    sent = m_request->SendRequestEx(static_cast<DWORD>(body.size()));
    if (sent) m_request->Write(body.data(), static_cast<UINT>(body.size()));
  } catch (CException* e) {
    e->Delete();
    sent = FALSE;
  }
  if (!sent) {
    m_lastError = kHttpErrorSend;
    Sleep(50);
  }
  return sent;
}
