// The request driver of the shared HTTP client: open, send, status, with one attempt per call
// (the owners retry).
#include "common/http_client.h"

#include <ctime>

CHttpClientBase::CHttpClientBase(LPCSTR requestParameter, LPCSTR userAgent)
    : m_userAgent(userAgent), m_requestParameter(requestParameter) {
  InitializeCriticalSection(&m_requestLock);
  CreateInternetSession(this);  // none: every request then fails at the open step
}

CHttpClientBase::~CHttpClientBase() {
  delete m_session;
  DeleteCriticalSection(&m_requestLock);
}

CString CHttpClientBase::RequestParameter() const {
  CString parameter;
  if (m_requestParameter != nullptr) parameter.Format(m_requestParameter, static_cast<int>(std::time(nullptr)));
  return parameter;
}

CString CHttpClientBase::RequestObject(LPCSTR url) const {
  CString object = GetUrlComponent(5, url) + GetUrlComponent(6, url);
  const CString parameter = RequestParameter();
  if (parameter.IsEmpty()) return object;
  object += object.Find('?') >= 0 ? "&" : "?";
  return object + parameter;
}

void CHttpClientBase::NoteOpenFailure(HttpOpenFailure) { m_lastError = kHttpErrorOpen; }

void CHttpClientBase::NoteSendFailure() { m_lastError = kHttpErrorSend; }

BOOL CHttpClientBase::SendRequestStep(CHttpFile* request, BOOL setError) {
  return SendAuthorizedRequest(this, request, setError);
}

void CHttpClientBase::ClearAbort() {
  EnterCriticalSection(&m_requestLock);
  m_abortRequested = FALSE;
  LeaveCriticalSection(&m_requestLock);
}

BOOL CHttpClientBase::AbortRequested() {
  EnterCriticalSection(&m_requestLock);
  const BOOL aborted = m_abortRequested;
  LeaveCriticalSection(&m_requestLock);
  return aborted;
}

BOOL CHttpClientBase::OpenRequestObject(const CString& object) {
  try {
    CHttpFile* request = m_connection->OpenRequest(m_verb, object, nullptr, 1, nullptr, nullptr,
                                                   INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_COOKIES);
    // Published under the lock, so that an abort from another thread either finds the request
    // or was asked for before it existed (and is honoured here).
    EnterCriticalSection(&m_requestLock);
    m_request = request;
    const BOOL aborted = m_abortRequested;
    if (aborted && request != nullptr) request->Close();
    LeaveCriticalSection(&m_requestLock);
    if (request != nullptr && !aborted) return TRUE;
  } catch (CException* e) {
    e->Delete();
  }
  CloseHttpSession(this);
  return FALSE;
}

BOOL CHttpClientBase::OpenHttpSession(HttpOpenFailure* failure) {
  HttpOpenFailure unused;
  HttpOpenFailure& why = failure != nullptr ? *failure : unused;
  why = HttpOpenFailure::kNoUrl;
  if (m_url.IsEmpty() || m_proxyMode > 2) return FALSE;
  why = HttpOpenFailure::kNoSession;
  if (m_session == nullptr) return FALSE;
  CString proxyName;
  INTERNET_PROXY_INFO proxy{};
  proxy.dwAccessType = m_proxyMode == 0 ? INTERNET_OPEN_TYPE_PRECONFIG : INTERNET_OPEN_TYPE_DIRECT;
  proxy.lpszProxy = "";
  if (m_proxyMode == 2) {
    proxyName.Format("%s%s%d", static_cast<LPCSTR>(m_proxyHost), ":", static_cast<int>(m_proxyPort));
    proxy.dwAccessType = INTERNET_OPEN_TYPE_PROXY;
    proxy.lpszProxy = proxyName;
  }
  m_session->SetOption(INTERNET_OPTION_PROXY, &proxy, sizeof proxy);
  m_session->SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, m_timeout);
  const CString object = RequestObject(m_url);
  const CString host = ConnectHostOf(m_url, m_hostSuffix);
  why = HttpOpenFailure::kNoUrl;
  if (host.IsEmpty()) return FALSE;
  why = HttpOpenFailure::kNoConnection;
  try {
    m_connection = m_session->GetHttpConnection(host, static_cast<INTERNET_PORT>(m_port), nullptr, nullptr);
  } catch (CException* e) {
    e->Delete();
    m_connection = nullptr;
  }
  if (m_connection == nullptr) return FALSE;
  why = HttpOpenFailure::kNoObject;
  // The connection stays open until CloseHttpSession.
  if ((GetUrlComponent(5, m_url) + GetUrlComponent(6, m_url)).IsEmpty()) return FALSE;
  why = HttpOpenFailure::kNoRequest;
  return OpenRequestObject(object);
}

BOOL CHttpClientBase::SendHttpRequest() {
  m_requestState = 1;
  m_lastError = 0;
  const DWORD start = GetTickCount();
  auto failedSeconds = [start] { return (GetTickCount() - start) / 1000; };
  BOOL done = FALSE;
  while (!done) {
    switch (m_requestState) {
      case 1: {
        HttpOpenFailure why = HttpOpenFailure::kNoUrl;
        if (!OpenHttpSession(&why)) {
          NoteOpenFailure(why);
          m_failedSeconds = failedSeconds();
          CreateInternetSession(this);  // a fresh session for the next attempt
          goto failed;
        }
        m_requestState = 2;
        break;
      }
      case 2: {
        BOOL sent = FALSE;
        try {
          sent = SendRequestStep(m_request, TRUE);
        } catch (CException* e) {
          e->Delete();
          OutputDebugStringA("SendHttpRequest Err\n");
        }
        if (!sent) {
          NoteSendFailure();
          m_failedSeconds = failedSeconds();
          goto failed;
        }
        m_requestState = 3;
        SetSocketReceiveBuffer(this);
        break;
      }
      case 3: {
        DWORD status = 0;
        if (m_request != nullptr) m_request->QueryInfoStatusCode(status);
        if (status == 200 || status == 204) {
          m_requestState = 4;
          done = TRUE;
          break;
        }
        m_lastError = status == 404 ? kHttpErrorNotFound : status == 401 ? kHttpErrorUnauthorized : kHttpErrorStatus;
        if (m_lastError == kHttpErrorStatus) m_failedSeconds = failedSeconds();
        goto failed;
      }
      default:
        m_lastError = kHttpErrorState;
        goto failed;
    }
  }
  m_requestState = 0;
  return TRUE;

failed:
  Sleep(50);
  m_requestState = 0;
  return FALSE;
}
