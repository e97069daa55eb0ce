#include "rtp/receiver/rtp_http_query.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/session_url.h"
#include "rtp/receiver/rtp_http_client.h"
#include "rtp/receiver/rtp_receiver_data.h"

namespace {

void AppendSeparator(CString* url) { url->Append(QuerySeparator(*url)); }

// "SID=" keeps an empty identifier empty; "UID=" stands in -1 for it.
void AppendSession(CString* url, const RtpQuerySettings& settings) {
  AppendSeparator(url);
  const CString& id = settings.request.sessionId;
  if (settings.request.loginIdMode == 1) {
    url->Append("SID=");
    url->Append(EncodeQueryValue(id));
  } else {
    url->Append("UID=");
    url->Append(id.IsEmpty() ? CString("-1") : EncodeQueryValue(id));
  }
}

CString OnDevice(const CString& requestText, const CString& deviceAddress) {
  if (requestText.Find("://") >= 0 || deviceAddress.IsEmpty()) return requestText;
  const BOOL literal6 = deviceAddress.Find(':') >= 0 && deviceAddress.Find('[') < 0;
  CString url = "http://";
  url += literal6 ? "[" + deviceAddress + "]" : deviceAddress;
  if (requestText.IsEmpty() || requestText[0] != '/') url += "/";
  return url + requestText;
}

}  // namespace

BOOL ComposeRtpQuery(const RtpReceiverBuild& build, const CString& requestText, const RtpQuerySettings& settings,
                     DWORD parts, DWORD nowSeconds, CString* url) {
  if (requestText.IsEmpty()) return FALSE;
  CString built = OnDevice(requestText, settings.deviceAddress);
  if (build.IsCamera() || (parts & kRtpQuerySession)) AppendSession(&built, settings);
  if (!build.IsCamera() && (parts & kRtpQueryLogin)) AppendLoginParameter(&built, settings.request);
  if (parts & kRtpQueryPort) {
    AppendSeparator(&built);
    built.AppendFormat("%s=%d", static_cast<LPCSTR>(EncodeQueryValue(settings.portParamName)),
                       static_cast<int>(settings.rtpPort));
  }
  AppendSeparator(&built);
  built.AppendFormat(build.timeParameter, static_cast<int>(nowSeconds));
  if (!UrlFitsTheClients(built)) {
    char line[128];
    std::snprintf(line, sizeof line, "BuildHttpQuery: request URL of %d characters is too long, not sent\n",
                  built.GetLength());
    OutputDebugStringA(line);
    return FALSE;
  }
  *url = built;
  return TRUE;
}

RtpQuerySettings CopyQuerySettings(RtpReceiverData& data) {
  RtpQuerySettings settings;
  CAutoLock guard(&data.settingsLock);
  const HttpSenderBlock& http = data.http;
  SessionRequestSettings& request = settings.request;
  request.sessionId = http.sessionId.c_str();
  request.loginIdMode = http.useSid;
  request.userName = http.userName.c_str();
  request.password = http.password.c_str();
  request.loginKey = http.loginKey.c_str();
  request.httpPort = static_cast<DWORD>(http.httpPort);
  request.proxyMode = static_cast<DWORD>(http.proxyMode);
  request.proxyAddress = http.proxyAddress.c_str();
  request.proxyPort = static_cast<DWORD>(http.proxyPort);
  request.timeoutSeconds = http.timeout;
  request.retryCount = http.retryCount;
  request.retryInterval = http.retryInterval;
  request.secure = http.secure;
  request.secureMode = http.secureMode;
  // The camera authorizes every request with Basic credentials; the recorder sends them only
  // scrambled in its login.
  request.basicCredentials = data.build.IsCamera();
  settings.portParamName = http.portParamName.c_str();
  settings.rtpPort = data.rtp.firstPort;
  settings.deviceAddress = http.deviceAddress.c_str();
  return settings;
}

BOOL BuildHttpQuery(RtpReceiverData& data, const CString& requestText, DWORD parts, CommandAnswer* answer,
                    BOOL retries, void (*adjust)(RtpQuerySettings*)) {
  RtpQuerySettings settings = CopyQuerySettings(data);
  if (adjust != nullptr) adjust(&settings);
  CString url;
  CRtpHttpClient* client = data.http.client.get();
  if (!ComposeRtpQuery(data.build, requestText, settings, parts, static_cast<DWORD>(std::time(nullptr)), &url)) {
    client->m_lastError = kRtpHttpErrorNoUrl;
    return FALSE;
  }
  BOOL sent = FALSE;
  if (retries) {
    sent = SendCommandRequest(settings.request, client, &data.http.httpLock, url, &answer->size, answer->text.get());
  } else {
    CAutoLock guard(&data.http.httpLock);
    std::memset(answer->text.get(), 0, kCommandAnswerBytes + 1);
    answer->size = kCommandAnswerBytes;
    sent = SendCommandRequestOnce(settings.request, client, url, &answer->size, answer->text.get());
    if (!sent) answer->size = 0;
    answer->text[answer->size < kCommandAnswerBytes ? answer->size : kCommandAnswerBytes] = '\0';
  }
  if (sent) data.http.requestReady = 1;
  // A body that could not be read is the one failure the host hears of as an event.
  if (!sent && client->m_lastError == kHttpErrorRead) {
    answer->size = 0;
    data.events.Raise(EC_USER + 1, static_cast<LONG_PTR>(GetLastError()), 0);
  }
  return sent;
}
