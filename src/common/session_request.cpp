#include "common/session_request.h"

#include <cstring>

#include "lumora/secure_transport.h"

namespace {

void PrepareClient(const SessionRequestSettings& settings, CHttpClientBase* client, const CString& url) {
  // An abort meant for an earlier request (a stop breaking it) does not carry over.
  client->ClearAbort();
  client->m_url = url;
  client->m_port = settings.httpPort;
  client->m_proxyMode = settings.proxyMode;
  client->m_proxyHost = settings.proxyAddress;
  client->m_proxyPort = settings.proxyPort;
  client->m_timeout = static_cast<DWORD>(settings.timeoutSeconds) * 1000;
  client->m_hostSuffix = settings.hostSuffix;
  // Command requests carry the credentials only in the scrambled login parameter, unless the
  // device takes them as Basic authorization.
  client->m_userName = settings.basicCredentials ? settings.userName : CString();
  client->m_password = settings.basicCredentials ? settings.password : CString();
}

DWORD ReadLimit(DWORD size) { return size < 65536 ? size : 65536; }

BOOL SendSecurely(const SessionRequestSettings& settings, CHttpClientBase* client, const CString& url, DWORD* size,
                  LPSTR answer) {
  char host[256];
  char path[256];
  if (!SplitRequestUrl(client, url, host, path)) return FALSE;
  ISecureTransport* secure = settings.secure;
  const LONG timeoutMs = settings.timeoutSeconds * 1000;
  BOOL opened = secure->Connect(host, static_cast<LONG>(settings.httpPort), static_cast<LONG>(settings.proxyMode), 0, 0, 1) == 0 &&
                secure->SetProxy(settings.proxyAddress, static_cast<LONG>(settings.proxyPort), 0, 1) == 0 &&
                secure->SetCredentials(settings.userName, settings.password, 1) == 0 &&
                secure->SetTimeouts(timeoutMs, settings.retryCount, settings.retryInterval * 1000, 1) == 0 &&
                secure->SetOption(0) == 0;
  if (!opened) return FALSE;
  DWORD status = 0;
  DWORD count = 0;
  if (secure->Send(path, 1, 0) != 0 || secure->Query(nullptr, 0, &status, &count) != 0) {
    secure->Close(1);
    return FALSE;
  }
  BOOL result = FALSE;
  if (status == 200) {
    count = 0;
    result = secure->Query(reinterpret_cast<BYTE*>(answer), ReadLimit(*size), &status, &count) == 0;
    if (result) *size = count;
  } else if (status == 204) {
    result = TRUE;
  } else {
    client->m_lastError = status == 401 ? kHttpErrorUnauthorized : status == 404 ? kHttpErrorNotFound : kHttpErrorStatus;
  }
  secure->Close(1);
  return result;
}

BOOL SendPlainly(CHttpClientBase* client, DWORD* size, LPSTR answer) {
  if (!client->SendHttpRequest() || client->m_request == nullptr) {
    CloseHttpSession(client);
    return FALSE;
  }
  const DWORD limit = ReadLimit(*size);
  DWORD total = 0;
  client->m_lastError = 0;
  while (total < limit) {
    const DWORD n = ReadHttpData(client, answer + total, limit - total);
    if (n == 0) break;
    total += n;
  }
  CloseHttpSession(client);
  if (client->m_lastError == kHttpErrorRead) return FALSE;
  *size = total;
  return TRUE;
}

}  // namespace

BOOL SendCommandRequestOnce(const SessionRequestSettings& settings, CHttpClientBase* client, const CString& url,
                            DWORD* size, LPSTR answer) {
  PrepareClient(settings, client, url);
  if (settings.secure != nullptr && settings.secureMode == 1) return SendSecurely(settings, client, url, size, answer);
  return SendPlainly(client, size, answer);
}

BOOL RunAttempts(LONG retryCount, LONG retryIntervalSeconds, const std::function<BOOL()>& attempt,
                 const std::function<void(DWORD)>& pause) {
  const LONG attempts = (retryCount < 0 ? 0 : retryCount) + 1;
  for (LONG n = 1; n <= attempts; ++n) {
    if (attempt()) return TRUE;
    if (n < attempts) pause(static_cast<DWORD>(retryIntervalSeconds) * 1000);
  }
  return FALSE;
}

SessionRequestSettings QuickRequestSettings(SessionRequestSettings settings) {
  settings.timeoutSeconds = 1;
  settings.retryCount = 0;
  settings.retryInterval = 0;
  return settings;
}

BOOL SendCommandRequest(const SessionRequestSettings& settings, CHttpClientBase* client, CCritSec* requestLock,
                        const CString& url, DWORD* size, LPSTR answer) {
  auto attempt = [&]() -> BOOL {
    std::memset(answer, 0, kCommandAnswerBytes + 1);
    *size = kCommandAnswerBytes;
    BOOL sent = FALSE;
    {
      CAutoLock guard(requestLock);
      sent = SendCommandRequestOnce(settings, client, url, size, answer);
    }
    if (sent) answer[*size < kCommandAnswerBytes ? *size : kCommandAnswerBytes] = '\0';
    return sent;
  };
  return RunAttempts(settings.retryCount, settings.retryInterval, attempt, [](DWORD ms) { Sleep(ms); });
}
