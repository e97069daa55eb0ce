// The HTTP client pattern every receiver shares: one client object holds the request settings
// (URL, port, proxy, time-out, host suffix, credentials), the WinINet session, connection and
// request of the exchange in progress, and the request driver. The owner fills the settings,
// calls SendHttpRequest, reads the body with ReadHttpData until it returns 0 and ends with
// CloseHttpSession; another thread may break a blocking call with AbortHttpRequest.
//
// Receivers derive their clients from CHttpClientBase and state only what differs: the
// cache-defeating request parameter (none for clients whose owner adds its own), the send step
// (SendRequestWithTimeout for clients that send no Basic authorization) and the last-error
// codes of a failed open or send step (most report every failed open as kHttpErrorOpen).
#pragma once

#include <afxinet.h>

// Last-error codes of the clients, read by their owners.
enum HttpClientError : LONG {
  kHttpErrorNoSession = 2001,     // the open found no session (detailed open codes only)
  kHttpErrorUrl = 2002,           // empty URL, no host, or neither path nor query (detailed only)
  kHttpErrorOpen = 2003,          // empty URL or host, no session, no connection or request
  kHttpErrorRequest = 2004,       // no request could be opened (detailed open codes only)
  kHttpErrorSend = 2005,          // sending failed or threw, or the credentials do not fit
  kHttpErrorNotFound = 2006,      // 404
  kHttpErrorUnauthorized = 2007,  // 401
  kHttpErrorStatus = 2008,        // any other status than 200, 204, 401, 404
  kHttpErrorRead = 2009,          // reading the body threw, or the request was aborted
  kHttpErrorState = 2010,         // the request driver met an unknown state
};

// Why the open step failed.
enum class HttpOpenFailure {
  kNoUrl,         // empty URL or host, or a proxy mode outside 0 to 2
  kNoSession,     // the internet session could not be made
  kNoConnection,  // the connection could not be made
  kNoObject,      // the URL has neither path nor query
  kNoRequest,     // the request could not be opened
};

// The user agent of the receivers' clients.
constexpr LPCSTR kHttpClientUserAgent = "Vanta Lumora";

class CHttpClientBase {
 public:
  // `requestParameter` is the printf format of the parameter appended to every request's
  // query with the current time in seconds ("TEMP=%d", "page=%d"), so that no cache on the
  // way answers it; null appends nothing. `userAgent` names the client in its sessions.
  explicit CHttpClientBase(LPCSTR requestParameter, LPCSTR userAgent = kHttpClientUserAgent);
  virtual ~CHttpClientBase();
  CHttpClientBase(const CHttpClientBase&) = delete;
  CHttpClientBase& operator=(const CHttpClientBase&) = delete;

  // One attempt: open, send, check the status. TRUE for 200 and 204 with the request left
  // open for reading; FALSE with m_lastError set.
  BOOL SendHttpRequest();
  // Prepares the connection and the request (m_verb, GET unless the client says otherwise)
  // for m_url; *failure tells why it failed.
  BOOL OpenHttpSession(HttpOpenFailure* failure = nullptr);
  // The request parameter with the current time, e.g. "TEMP=1300000000"; empty without one.
  CString RequestParameter() const;
  // The request object: the URL's path and query, with the request parameter when there is one.
  CString RequestObject(LPCSTR url) const;
  // The request's send step; clients that add no header of their own override it with
  // SendRequestWithTimeout.
  virtual BOOL SendRequestStep(CHttpFile* request, BOOL setError);
  // The last error of a failed open step (2003) and of a failed send step (2005).
  virtual void NoteOpenFailure(HttpOpenFailure failure);
  virtual void NoteSendFailure();

  // The owner calls this when it begins a turn of its work (before it looks at its stop
  // events): an abort that comes later makes the next open or read of this turn fail at once.
  void ClearAbort();
  BOOL AbortRequested();

  // Settings, filled by the owner before each request.
  CString m_url;
  DWORD m_port = 80;
  DWORD m_proxyMode = 0;
  CString m_proxyHost;
  DWORD m_proxyPort = 80;
  DWORD m_timeout = 10000;  // ms: the session's connect and each request's receive time-out
  LONG m_lastError = -1;
  DWORD m_failedSeconds = 0;
  CString m_hostSuffix;
  CString m_userName;
  CString m_password;
  int m_verb = CHttpConnection::HTTP_VERB_GET;
  CString m_userAgent;

  // The exchange.
  CInternetSession* m_session = nullptr;
  CHttpConnection* m_connection = nullptr;
  CHttpFile* m_request = nullptr;
  LONG m_requestState = 0;  // 0 idle, 1 open, 2 send, 3 check status, 4 done
  CRITICAL_SECTION m_requestLock;  // AbortHttpRequest and CloseHttpSession
  BOOL m_abortRequested = FALSE;   // under m_requestLock

 private:
  BOOL OpenRequestObject(const CString& object);
  LPCSTR m_requestParameter;
};

// The size of the socket receive buffer asked for multipart picture streams.
constexpr int kHttpStreamReceiveBuffer = 65536;
// User name, colon and password together must fit this many characters.
constexpr int kHttpMaxCredentialLength = 127;

// The Basic authorization header of "user:password" (RFC 7617), ended by one CR LF.
CString BasicAuthorizationHeader(const CString& user, const CString& password);
// Replaces the client's session by a new one with its connect time-out.
void CreateInternetSession(CHttpClientBase* client);
// Up to `size` bytes of the open request's body: the count, 0 at the end of the body or when no
// request is open; 0 with 2009 when the read throws or the request was aborted (a cut body).
DWORD ReadHttpData(CHttpClientBase* client, void* buffer, DWORD size);
// Closes and frees the request and the connection; 1.
BOOL CloseHttpSession(CHttpClientBase* client);
// Closes the open request's handle (the object stays for its owner to free): a read or send
// blocked in the owner's thread fails at once. Callable from any thread.
void AbortHttpRequest(CHttpClientBase* client);
// The send steps: both set the request's receive time-out; the first adds Basic
// authorization when a user name or password is set.
BOOL SendAuthorizedRequest(CHttpClientBase* client, CHttpFile* request, BOOL setError);
BOOL SendRequestWithTimeout(CHttpFile* request, CHttpClientBase* client, BOOL setError);
// Raises the request socket's receive buffer to 64 KiB; 1 when set.
BOOL SetSocketReceiveBuffer(CHttpClientBase* client);
// The longest URL component the clients split (a 256-byte buffer with its terminating zero).
constexpr int kUrlComponentMaxLength = 255;
// Component of a URL by InternetCrackUrlA: 0 scheme, 1 host, 2 nothing, 3 user, 4 password,
// 5 path, 6 extra information (the query with its "?"); empty for other indexes or a URL
// that cannot be split (with a debugger line: a component of more than 255 characters, or no
// URL at all).
CString GetUrlComponent(int index, LPCSTR url);
// The host (brackets of an IPv6 literal removed, host suffix appended) and the path with
// query and request parameter, for the secure transport. FALSE without URL or host.
BOOL SplitRequestUrl(CHttpClientBase* client, LPCSTR url, LPSTR host, LPSTR path);
// The host of a URL as the clients connect to it: brackets removed, suffix appended.
CString ConnectHostOf(LPCSTR url, const CString& hostSuffix);
