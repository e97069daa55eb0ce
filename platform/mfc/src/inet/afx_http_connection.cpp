#include <afxinet.h>

CInternetConnection::CInternetConnection(CInternetSession* pSession, LPCTSTR pstrServer, INTERNET_PORT nPort,
                                         DWORD_PTR dwContext)
    : m_strServerName(pstrServer), m_nPort(nPort), m_pSession(pSession),
      m_dwContext(dwContext) {}

CInternetConnection::~CInternetConnection() { Close(); }

void CInternetConnection::Close() { CloseInternetHandle(); }

const LPCTSTR CHttpConnection::szHtmlVerbs[] = {"POST", "GET", "HEAD", "PUT", "LINK", "DELETE", "UNLINK"};

CHttpConnection::CHttpConnection(CInternetSession* pSession, HINTERNET hConnected, LPCTSTR pstrServer,
                                 DWORD_PTR dwContext)
    : CInternetConnection(pSession, pstrServer, INTERNET_INVALID_PORT_NUMBER, dwContext) {
  m_hInternet = hConnected;
}

CHttpConnection::CHttpConnection(CInternetSession* pSession, LPCTSTR pstrServer, INTERNET_PORT nPort,
                                 LPCTSTR pstrUserName, LPCTSTR pstrPassword, DWORD_PTR dwContext)
    : CHttpConnection(pSession, pstrServer, DWORD{0}, nPort, pstrUserName, pstrPassword, dwContext) {}

CHttpConnection::CHttpConnection(CInternetSession* pSession, LPCTSTR pstrServer, DWORD dwFlags, INTERNET_PORT nPort,
                                 LPCTSTR pstrUserName, LPCTSTR pstrPassword, DWORD_PTR dwContext)
    : CInternetConnection(pSession, pstrServer, nPort, dwContext) {
  m_dwFlags = dwFlags;
  HINTERNET session = pSession != nullptr ? static_cast<HINTERNET>(*pSession) : nullptr;
  m_hInternet = InternetConnectA(session, pstrServer, nPort, pstrUserName, pstrPassword, INTERNET_SERVICE_HTTP,
                                   dwFlags, dwContext);
  if (m_hInternet == nullptr) AfxThrowInternetException(dwContext);
}

CHttpFile* CHttpConnection::OpenRequest(LPCTSTR pstrVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer,
                                        DWORD_PTR dwContext, LPCTSTR* ppstrAcceptTypes, LPCTSTR pstrVersion,
                                        DWORD dwFlags) {
  HINTERNET request = HttpOpenRequestA(m_hInternet, pstrVerb, pstrObjectName, pstrVersion, pstrReferer,
                                       ppstrAcceptTypes, dwFlags | (m_dwFlags & INTERNET_FLAG_SECURE), dwContext);
  if (request == nullptr) AfxThrowInternetException(dwContext);
  return new CHttpFile(request, pstrVerb != nullptr ? pstrVerb : "GET", pstrObjectName, this);
}

CHttpFile* CHttpConnection::OpenRequest(int nVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer, DWORD_PTR dwContext,
                                        LPCTSTR* ppstrAcceptTypes, LPCTSTR pstrVersion, DWORD dwFlags) {
  if (nVerb < HTTP_VERB_MIN || nVerb > HTTP_VERB_MAX) AfxThrowInternetException(dwContext, ERROR_INVALID_PARAMETER);
  return OpenRequest(szHtmlVerbs[nVerb], pstrObjectName, pstrReferer, dwContext, ppstrAcceptTypes, pstrVersion,
                     dwFlags);
}
