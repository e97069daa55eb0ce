// The MFC internet classes over the WinINet calls of wininet.h: a session, a connection to
// an HTTP server, a request read and written as a file, and the exception their failures
// throw (by pointer; the catcher frees it with Delete()).
//
// Closing a request (or its connection or session) from another thread makes a Read, Write,
// SendRequest or GetLength blocked in the owner's thread fail at once with
// ERROR_INTERNET_OPERATION_CANCELLED; closing twice is harmless, and the object stays valid
// until its owner deletes it.
#pragma once

#include <afx.h>
#include <wininet.h>

#include <atomic>

class CInternetSession;
class CInternetConnection;
class CHttpConnection;
class CInternetFile;
class CHttpFile;

namespace lumora::platform::inet {

// What the session, the connection and the file share: the WinINet handle each wraps, the
// option calls on it, and its once-only close (safe from any thread).
class InternetHandleObject {
 public:
  BOOL SetOption(DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength, DWORD dwFlags = 0);
  BOOL SetOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags = 0);
  BOOL QueryOption(DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufLen) const;
  BOOL QueryOption(DWORD dwOption, DWORD& dwValue) const;
  BOOL QueryOption(DWORD dwOption, CString& refString) const;

 protected:
  explicit InternetHandleObject(HINTERNET handle = nullptr) : m_hInternet(handle) {}
  ~InternetHandleObject() = default;
  // The handle is taken exactly once; closing it cancels a call blocked on it in the owner's
  // thread.
  void CloseInternetHandle();

  std::atomic<HINTERNET> m_hInternet;
};

}  // namespace lumora::platform::inet

class CInternetException : public CException {
 public:
  explicit CInternetException(DWORD dwError);
  // The WinINet message of m_dwError.
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

  DWORD_PTR m_dwContext;
  DWORD m_dwError;
};

// dwError 0 takes the thread's last error.
[[noreturn]] void AFXAPI AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError = 0);

class CInternetSession : public CObject, public lumora::platform::inet::InternetHandleObject {
 public:
  // Throws a CInternetException* when the session cannot be made.
  CInternetSession(LPCTSTR pstrAgent = nullptr, DWORD_PTR dwContext = 1,
                   DWORD dwAccessType = PRE_CONFIG_INTERNET_ACCESS, LPCTSTR pstrProxyName = nullptr,
                   LPCTSTR pstrProxyBypass = nullptr, DWORD dwFlags = 0);
  CInternetSession(const CInternetSession&) = delete;
  CInternetSession& operator=(const CInternetSession&) = delete;
  ~CInternetSession() override;


  // Both throw a CInternetException* on failure. Nothing is sent before a request is.
  CHttpConnection* GetHttpConnection(LPCTSTR pstrServer, INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                                     LPCTSTR pstrUserName = nullptr, LPCTSTR pstrPassword = nullptr);
  CHttpConnection* GetHttpConnection(LPCTSTR pstrServer, DWORD dwFlags,
                                     INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                                     LPCTSTR pstrUserName = nullptr, LPCTSTR pstrPassword = nullptr);

  virtual void Close();
  DWORD_PTR GetContext() const { return m_dwContext; }
  operator HINTERNET() const { return m_hInternet; }  // NOLINT: implicit as in MFC

 protected:
  DWORD_PTR m_dwContext;
};

class CInternetConnection : public CObject, public lumora::platform::inet::InternetHandleObject {
 public:
  CInternetConnection(CInternetSession* pSession, LPCTSTR pstrServer,
                      INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER, DWORD_PTR dwContext = 1);
  CInternetConnection(const CInternetConnection&) = delete;
  CInternetConnection& operator=(const CInternetConnection&) = delete;
  ~CInternetConnection() override;


  virtual void Close();
  DWORD_PTR GetContext() const { return m_dwContext; }
  CInternetSession* GetSession() const { return m_pSession; }
  CString GetServerName() const { return m_strServerName; }
  operator HINTERNET() const { return m_hInternet; }  // NOLINT: implicit as in MFC

 protected:
  CString m_strServerName;
  INTERNET_PORT m_nPort;
  CInternetSession* m_pSession;
  DWORD_PTR m_dwContext;
};

class CHttpConnection : public CInternetConnection {
 public:
  enum {
    HTTP_VERB_MIN = 0,
    HTTP_VERB_POST = 0,
    HTTP_VERB_GET = 1,
    HTTP_VERB_HEAD = 2,
    HTTP_VERB_PUT = 3,
    HTTP_VERB_LINK = 4,
    HTTP_VERB_DELETE = 5,
    HTTP_VERB_UNLINK = 6,
    HTTP_VERB_MAX = 6,
  };
  static const LPCTSTR szHtmlVerbs[];

  // Each throws a CInternetException* when the connection handle cannot be made.
  CHttpConnection(CInternetSession* pSession, HINTERNET hConnected, LPCTSTR pstrServer, DWORD_PTR dwContext);
  CHttpConnection(CInternetSession* pSession, LPCTSTR pstrServer, INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                  LPCTSTR pstrUserName = nullptr, LPCTSTR pstrPassword = nullptr, DWORD_PTR dwContext = 1);
  CHttpConnection(CInternetSession* pSession, LPCTSTR pstrServer, DWORD dwFlags,
                  INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER, LPCTSTR pstrUserName = nullptr,
                  LPCTSTR pstrPassword = nullptr, DWORD_PTR dwContext = 1);

  // A new request for the caller to delete; throws a CInternetException* on failure.
  CHttpFile* OpenRequest(LPCTSTR pstrVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer = nullptr,
                         DWORD_PTR dwContext = 1, LPCTSTR* ppstrAcceptTypes = nullptr, LPCTSTR pstrVersion = nullptr,
                         DWORD dwFlags = INTERNET_FLAG_EXISTING_CONNECT);
  CHttpFile* OpenRequest(int nVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer = nullptr, DWORD_PTR dwContext = 1,
                         LPCTSTR* ppstrAcceptTypes = nullptr, LPCTSTR pstrVersion = nullptr,
                         DWORD dwFlags = INTERNET_FLAG_EXISTING_CONNECT);

 protected:
  DWORD m_dwFlags = 0;
};

// A request's body as a file: Read blocks until it has the bytes asked for, the end of the
// body (0) or the receive time-out. There is no seeking in a stream.
class CInternetFile : public CStdioFile, public lumora::platform::inet::InternetHandleObject {
 public:
  ~CInternetFile() override;

  // Reads are not buffered here; the sizes are kept as options only.
  BOOL SetReadBufferSize(UINT nReadSize);
  BOOL SetWriteBufferSize(UINT nWriteSize);

  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  // One line without its line break ("\n" or "\r\n"); FALSE at the end of the body.
  BOOL ReadString(CString& rString) override;
  // At most nMax-1 characters up to and including the "\n"; nullptr at the end of the body.
  LPTSTR ReadString(LPTSTR pstr, UINT nMax) override;
  void WriteString(LPCTSTR pstr) override;
  // Throws a CNotSupportedException*.
  ULONGLONG Seek(LONGLONG lOffset, UINT nFrom) override;
  // Bytes of the body read so far.
  ULONGLONG GetPosition() const override { return m_nPosition; }
  // InternetQueryDataAvailable: the bytes that can be read now, waiting until some arrive;
  // 0 at the end of the body.
  ULONGLONG GetLength() const override;
  void Flush() override {}
  void Abort() override;
  void Close() override;

  DWORD_PTR GetContext() const { return m_dwContext; }
  CInternetConnection* GetConnection() const { return m_pConnection; }
  operator HINTERNET() const { return m_hInternet; }  // NOLINT: implicit as in MFC

 protected:
  CInternetFile(HINTERNET hFile, LPCTSTR pstrFileName, CInternetConnection* pConnection, BOOL bReadMode);
  // Reads one byte for ReadString; -1 at the end of the body.
  int ReadByte();

  CInternetConnection* m_pConnection;
  CString m_strServerName;
  BOOL m_bReadMode;
  DWORD_PTR m_dwContext;
  ULONGLONG m_nPosition = 0;
};

class CHttpFile : public CInternetFile {
 public:
  CHttpFile(HINTERNET hFile, HINTERNET hSession, LPCTSTR pstrObject, LPCTSTR pstrServer, LPCTSTR pstrVerb,
            DWORD_PTR dwContext);
  CHttpFile(HINTERNET hFile, LPCTSTR pstrVerb, LPCTSTR pstrObject, CHttpConnection* pConnection);

  // FALSE (with the last error) on failure; several fields may come in one text, CR LF apart.
  BOOL AddRequestHeaders(LPCTSTR pstrHeaders, DWORD dwFlags = HTTP_ADDREQ_FLAG_ADD_IF_NEW, int dwHeadersLen = -1);
  BOOL AddRequestHeaders(CString& str, DWORD dwFlags = HTTP_ADDREQ_FLAG_ADD_IF_NEW);

  // These throw a CInternetException* on failure and return TRUE otherwise.
  BOOL SendRequest(LPCTSTR pstrHeaders = nullptr, DWORD dwHeadersLen = 0, LPVOID lpOptional = nullptr,
                   DWORD dwOptionalLen = 0);
  BOOL SendRequest(CString& strHeaders, LPVOID lpOptional = nullptr, DWORD dwOptionalLen = 0);
  BOOL SendRequestEx(DWORD dwTotalLen, DWORD dwFlags = HSR_INITIATE, DWORD_PTR dwContext = 1);
  BOOL SendRequestEx(LPINTERNET_BUFFERS lpBuffIn, LPINTERNET_BUFFERS lpBuffOut, DWORD dwFlags = HSR_INITIATE,
                     DWORD_PTR dwContext = 1);
  BOOL EndRequest(DWORD dwFlags = 0, LPINTERNET_BUFFERS lpBuffIn = nullptr, DWORD_PTR dwContext = 1);

  // FALSE (with the last error, such as ERROR_HTTP_HEADER_NOT_FOUND) on failure.
  BOOL QueryInfo(DWORD dwInfoLevel, LPVOID lpvBuffer, LPDWORD lpdwBufferLength, LPDWORD lpdwIndex = nullptr) const;
  // With HTTP_QUERY_CUSTOM, str holds the field name on the way in.
  BOOL QueryInfo(DWORD dwInfoLevel, CString& str, LPDWORD dwIndex = nullptr) const;
  BOOL QueryInfo(DWORD dwInfoLevel, SYSTEMTIME* pSysTime, LPDWORD dwIndex = nullptr) const;
  BOOL QueryInfo(DWORD dwInfoLevel, DWORD& dwResult, LPDWORD dwIndex = nullptr) const;
  BOOL QueryInfoStatusCode(DWORD& dwStatusCode) const;

  // Inline, so that a GetObject macro of the GDI headers renames declaration and calls alike.
  CString GetObject() const { return m_strObject; }
  CString GetVerb() const { return m_strVerb; }
  virtual CString GetFileURL() const;

 protected:
  CString m_strObject;
  CString m_strVerb;
};
