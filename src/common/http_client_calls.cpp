// The client functions every receiver's client shares.
#include <winsock2.h>

#include "common/http_client.h"
#include "common/small_services.h"
#include "common/text_copy.h"

#include <string>

void CreateInternetSession(CHttpClientBase* client) {
  delete client->m_session;
  client->m_session = nullptr;
  try {
    client->m_session = new CInternetSession(client->m_userAgent, 1, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr,
                                             INTERNET_FLAG_DONT_CACHE);
    client->m_session->SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, client->m_timeout);
  } catch (CException* e) {
    e->Delete();
    client->m_session = nullptr;
  }
}

DWORD ReadHttpData(CHttpClientBase* client, void* buffer, DWORD size) {
  // The request object stays until its owner (this thread) frees it; an abort only closes its
  // handle, which the option query and the read below notice.
  CHttpFile* request = client->m_request;
  if (request == nullptr) return 0;
  INTERNET_DIAGNOSTIC_SOCKET_INFO info{};
  DWORD infoSize = sizeof info;
  if (!client->AbortRequested()) {
    if (!request->QueryOption(INTERNET_OPTION_DIAGNOSTIC_SOCKET_INFO, &info, &infoSize)) {
      if (!client->AbortRequested()) return 0;  // the end of the body
    } else {
      try {
        return request->Read(buffer, size);
      } catch (CException* e) {
        e->Delete();
      }
    }
  }
  // A read that threw, or an abort that came in front of it: the body is cut, not ended.
  client->m_lastError = kHttpErrorRead;
  return 0;
}

BOOL CloseHttpSession(CHttpClientBase* client) {
  if (client->m_request == nullptr && client->m_connection == nullptr) return TRUE;
  EnterCriticalSection(&client->m_requestLock);
  if (client->m_request != nullptr) {
    try {
      client->m_request->Close();
    } catch (CException* e) {
      e->Delete();
    }
    delete client->m_request;
    client->m_request = nullptr;
  }
  if (client->m_connection != nullptr) {
    try {
      client->m_connection->Close();
    } catch (CException* e) {
      e->Delete();
    }
    delete client->m_connection;
    client->m_connection = nullptr;
  }
  LeaveCriticalSection(&client->m_requestLock);
  return TRUE;
}

void AbortHttpRequest(CHttpClientBase* client) {
  EnterCriticalSection(&client->m_requestLock);
  client->m_abortRequested = TRUE;
  try {
    if (client->m_request != nullptr) client->m_request->Close();
  } catch (CException* e) {
    e->Delete();
    OutputDebugStringA("CloseHandle Err\n");
  }
  LeaveCriticalSection(&client->m_requestLock);
}

namespace {

// Sends with no further headers and no body after setting the receive time-out.
BOOL SendWithTimeout(CHttpFile* request, CHttpClientBase* client, BOOL setError) {
  try {
    request->SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, client->m_timeout);
    return request->SendRequest(nullptr, 0, nullptr, 0);
  } catch (CException* e) {
    e->Delete();
  }
  if (setError) client->m_lastError = kHttpErrorSend;
  return FALSE;
}

}  // namespace

BOOL SendRequestWithTimeout(CHttpFile* request, CHttpClientBase* client, BOOL setError) {
  if (request == nullptr) return FALSE;
  return SendWithTimeout(request, client, setError);
}

CString BasicAuthorizationHeader(const CString& user, const CString& password) {
  CString credentials;
  credentials.Format("%s:%s", static_cast<LPCSTR>(user), static_cast<LPCSTR>(password));
  std::string encoded(static_cast<size_t>(4 * ((credentials.GetLength() + 2) / 3)), '\0');
  EncodeBase64(encoded.data(), reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(credentials)), credentials.GetLength());
  CString header;
  header.Format("Authorization: Basic %s\r\n", encoded.c_str());
  return header;
}

BOOL SendAuthorizedRequest(CHttpClientBase* client, CHttpFile* request, BOOL setError) {
  if (request == nullptr) return FALSE;
  if (!client->m_userName.IsEmpty() || !client->m_password.IsEmpty()) {
    // "user:password" of more than 127 characters is refused rather than cut: a cut
    // credential would only earn a 401 from the device and hide the reason.
    if (client->m_userName.GetLength() + 1 + client->m_password.GetLength() > kHttpMaxCredentialLength) {
      OutputDebugStringA("SendAuthorizedRequest: user name and password longer than 127 characters, not sent\n");
      client->m_lastError = kHttpErrorSend;
      return FALSE;
    }
    CString header = BasicAuthorizationHeader(client->m_userName, client->m_password);
    try {
      request->AddRequestHeaders(header, HTTP_ADDREQ_FLAG_ADD_IF_NEW);
    } catch (CException* e) {
      e->Delete();
    }
  }
  return SendWithTimeout(request, client, setError);
}

// Under the request lock: an abort from another thread closes the request's socket, and the
// socket's number read here must not be used after that close (the number may be reused).
BOOL SetSocketReceiveBuffer(CHttpClientBase* client) {
  EnterCriticalSection(&client->m_requestLock);
  BOOL set = FALSE;
  INTERNET_DIAGNOSTIC_SOCKET_INFO info{};
  DWORD size = sizeof info;
  try {
    set = client->m_request != nullptr && !client->m_abortRequested &&
          client->m_request->QueryOption(INTERNET_OPTION_DIAGNOSTIC_SOCKET_INFO, &info, &size);
  } catch (CException* e) {
    e->Delete();
    OutputDebugStringA("InternetQueryOption Err\n");
  }
  if (set) {
    const SOCKET socket = static_cast<SOCKET>(info.Socket);
    int wanted = kHttpStreamReceiveBuffer;
    set = setsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&wanted), sizeof wanted) == 0;
    int granted = 0;
    int length = sizeof granted;
    if (set) getsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&granted), &length);
  }
  LeaveCriticalSection(&client->m_requestLock);
  return set;
}

CString GetUrlComponent(int index, LPCSTR url) {
  if (url == nullptr || index < 0 || index >= 7 || index == 2) return CString();
  char parts[7][kUrlComponentMaxLength + 2] = {};
  URL_COMPONENTSA components{};
  components.dwStructSize = sizeof components;
  components.lpszScheme = parts[0];
  components.dwSchemeLength = kUrlComponentMaxLength + 1;
  components.lpszHostName = parts[1];
  components.dwHostNameLength = kUrlComponentMaxLength + 1;
  components.lpszUserName = parts[3];
  components.dwUserNameLength = kUrlComponentMaxLength + 1;
  components.lpszPassword = parts[4];
  components.dwPasswordLength = kUrlComponentMaxLength + 1;
  components.lpszUrlPath = parts[5];
  components.dwUrlPathLength = kUrlComponentMaxLength + 1;
  components.lpszExtraInfo = parts[6];
  components.dwExtraInfoLength = kUrlComponentMaxLength + 1;
  if (!InternetCrackUrlA(url, 0, 0, &components)) {
    OutputDebugStringA("GetUrlComponent: URL not split (not a URL, or a part longer than 255 characters)\n");
    return CString();
  }
  return CString(parts[index]);
}

CString ConnectHostOf(LPCSTR url, const CString& hostSuffix) {
  CString host = GetUrlComponent(1, url);
  // An IPv6 literal is written in brackets in the URL and given to the connection without.
  const int open = host.Find('[');
  if (open >= 0) host.Delete(open);
  const int close = host.Find(']');
  if (close >= 0) host.Delete(close);
  if (host.IsEmpty()) return host;
  return host + hostSuffix;
}

BOOL SplitRequestUrl(CHttpClientBase* client, LPCSTR url, LPSTR host, LPSTR path) {
  if (url == nullptr) return FALSE;
  const CString connectHost = ConnectHostOf(url, client->m_hostSuffix);
  if (connectHost.IsEmpty()) return FALSE;
  const CString object = client->RequestObject(url);
  // Both buffers hold 256 bytes; longer texts are refused rather than cut.
  if (connectHost.GetLength() > 255 || object.GetLength() > 255) {
    OutputDebugStringA("SplitRequestUrl: host or path longer than 255 characters\n");
    return FALSE;
  }
  if (host != nullptr) CopyText(host, 256, connectHost);
  if (path != nullptr) CopyText(path, 256, object);
  return TRUE;
}
