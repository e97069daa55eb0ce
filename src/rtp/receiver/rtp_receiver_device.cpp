// ILiveHTTP_Sender's device side: login and logout, the device-information requests that carry
// the RTP port, the keep-alive thread, the device commands and the parameter page.
#include <cstdio>
#include <cstring>

#include "common/recorder_login.h"
#include "common/session_url.h"
#include "common/text_copy.h"
#include "rtp/receiver/channel_threads.h"
#include "rtp/receiver/device_parameters.h"
#include "rtp/receiver/rtp_http_client.h"
#include "rtp/receiver/rtp_http_query.h"
#include "rtp/receiver/rtp_receiver.h"

using Http = HttpSenderBlock;

namespace {

// The recorder login's requests through BuildHttpQuery.
class RtpLoginRequests final : public IRecorderLoginRequests {
 public:
  RtpLoginRequests(RtpReceiverData& data, BOOL (*fetch)(RtpReceiverData&)) : m_data(data), m_fetch(fetch) {}
  BOOL SendLoginRequest(const CString& url, BOOL session, BOOL login, CommandAnswer* answer) override {
    const DWORD parts = (session ? DWORD{kRtpQuerySession} : 0u) | (login ? DWORD{kRtpQueryLogin} : 0u);
    return BuildHttpQuery(m_data, url, parts, answer, TRUE);
  }
  void StoreLoginKey(const CString& key) override {
    CAutoLock guard(&m_data.settingsLock);
    m_data.http.loginKey = static_cast<LPCSTR>(key);
  }
  void StoreSessionId(const CString& identifier) override {
    CAutoLock guard(&m_data.settingsLock);
    m_data.http.sessionId = static_cast<LPCSTR>(identifier);
  }
  BOOL FetchParameterPage() override { return m_fetch(m_data); }

 private:
  RtpReceiverData& m_data;
  BOOL (*m_fetch)(RtpReceiverData&);
};

void Fill(RtpReceiverData& data, const char* text, size_t length) {
  CAutoLock guard(&data.settingsLock);
  data.parameters.Clear();
  data.parameters.Parse(text, length);
}

// The parameter page, fetched with the session (recorder) or plainly (camera: its session
// parameter goes with every request), into the map.
BOOL FetchParameters(RtpReceiverData& data) {
  CString url;
  {
    CAutoLock guard(&data.settingsLock);
    url = data.http.parameterUrl.c_str();
  }
  CommandAnswer answer;
  if (!BuildHttpQuery(data, url, kRtpQuerySession, &answer, TRUE)) return FALSE;
  Fill(data, answer.text.get(), answer.size);
  return TRUE;
}

// One request for one command: no retries, a time-out of one second.
void QuickRequest(RtpQuerySettings* settings) {
  settings->request.retryCount = 0;
  settings->request.retryInterval = 0;
  settings->request.timeoutSeconds = 1;
}

}  // namespace

BOOL CRtpReceiverFilter::FetchParameterPage() { return FetchParameters(*m_gd); }

void CRtpReceiverFilter::FillParameters(const char* text, size_t length) { Fill(*m_gd, text, length); }

BOOL CRtpReceiverFilter::DeviceMulticasts() const {
  const LONG delivery = m_gd->deliveryMode;
  return (delivery == 2 || delivery == 3) && m_gd->deviceMulticast == 1;
}

HRESULT CRtpReceiverFilter::RecorderLogin() {
  RecorderLoginUrls urls;
  {
    CAutoLock guard(&m_gd->settingsLock);
    urls.sessionId = m_gd->http.sessionId.c_str();
    urls.loginPageUrl = m_gd->http.loginPageUrl.c_str();
    urls.loginUrl = m_gd->http.loginUrl.c_str();
    urls.parameterUrl = m_gd->http.parameterUrl.c_str();
  }
  RtpLoginRequests requests(*m_gd, FetchParameters);
  switch (RunRecorderLogin(urls, &requests)) {
    case RecorderLoginResult::kLoggedIn: return S_OK;
    case RecorderLoginResult::kNoSessionIdentifier: return S_FALSE;
    default: return E_FAIL;
  }
}

STDMETHODIMP CRtpReceiverFilter::Login() {
  if (!m_build.IsCamera()) return RecorderLogin();
  if (Setting(&Http::parameterUrl).empty()) return S_OK;
  return FetchParameterPage() ? S_OK : E_FAIL;
}

HRESULT CRtpReceiverFilter::RecorderLogout() {
  std::string logoutUrl;
  BOOL loginConfigured = FALSE;
  {
    CAutoLock guard(&m_gd->settingsLock);
    logoutUrl = m_gd->http.logoutUrl;
    if (logoutUrl.empty()) {
      m_gd->http.sessionId.clear();
      return S_OK;
    }
    if (m_gd->http.sessionId.empty()) return S_OK;
    loginConfigured = !m_gd->http.loginPageUrl.empty() || !m_gd->http.loginUrl.empty();
  }
  CommandAnswer answer;
  if (!BuildHttpQuery(*m_gd, logoutUrl.c_str(), kRtpQuerySession, &answer, FALSE)) return E_FAIL;
  CAutoLock guard(&m_gd->settingsLock);
  // A session identifier that the host set by itself is kept.
  if (loginConfigured) m_gd->http.sessionId.clear();
  m_gd->http.requestReady = 0;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::Logout() {
  if (!m_build.IsCamera()) return RecorderLogout();
  m_gd->http.requestReady = 0;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::put_HttpSender(LONG on) {
  // No lock held: the HTTP thread copies its settings under the settings lock as it starts.
  if (DeviceMulticasts()) {
    if (m_gd->http.running) StopHttpThread(*m_gd);
    return S_OK;
  }
  if (Setting(&Http::keepAlivePath).empty()) return S_OK;
  // The host learns whether the thread runs from get_HttpActive.
  if (on == 1 && !m_gd->http.running) StartHttpThread(m_gd);
  if (on == 0 && m_gd->http.running) StopHttpThread(*m_gd);
  return S_OK;
}

int CRtpReceiverFilter::CheckLiveCodec() {
  BOOL empty = FALSE;
  {
    CAutoLock guard(&m_gd->settingsLock);
    empty = m_gd->parameters.Empty();
  }
  if (empty && !Setting(&Http::parameterUrl).empty()) FetchParameterPage();
  LONG codec = 0;
  LiveCodecAnswer answer = LiveCodecAnswer::kCannotTell;
  {
    CAutoLock guard(&m_gd->settingsLock);
    answer = LiveCodecOf(m_gd->parameters, m_gd->http.deviceInfoUrl2, &codec);
  }
  if (answer == LiveCodecAnswer::kCannotTell) return -1;
  if (codec == m_gd->streamCodec) return 0;
  m_gd->streamCodec = codec;
  SendNotification();
  return 1;
}

STDMETHODIMP CRtpReceiverFilter::GetDeviceInfo() {
  // A codec that changed (announced) or cannot be told: the device is not told the port, and
  // the host hears so from S_FALSE.
  if (!m_build.IsCamera() && CheckLiveCodec() != 0) return S_FALSE;
  if (DeviceMulticasts()) return S_OK;
  CommandAnswer answer;
  const std::string first = Setting(&Http::deviceInfoUrl1);
  const DWORD parts = kRtpQuerySession | kRtpQueryPort;
  if (!first.empty() && !BuildHttpQuery(*m_gd, first.c_str(), parts, &answer, TRUE)) return E_FAIL;
  const std::string second = Setting(&Http::deviceInfoUrl2);
  if (second.empty()) return S_OK;
  return BuildHttpQuery(*m_gd, second.c_str(), parts, &answer, TRUE) ? S_OK : E_FAIL;
}

STDMETHODIMP CRtpReceiverFilter::SendLiveStop() {
  HRESULT hr = S_OK;
  const std::string url = Setting(&Http::liveStopUrl);
  if (!Setting(&Http::sessionId).empty() && !DeviceMulticasts() && !url.empty()) {
    // Whatever request runs is broken off: the stop goes out at once, once.
    AbortHttpRequest(m_gd->http.client.get());
    CommandAnswer answer;
    // The host hears of a stop that did not reach the device (S_FALSE, a success code).
    if (!BuildHttpQuery(*m_gd, url.c_str(), kRtpQuerySession | kRtpQueryPort, &answer, FALSE, QuickRequest)) {
      hr = S_FALSE;
    }
  }
  if (m_build.IsCamera()) {
    CAutoLock guard(&m_gd->settingsLock);
    m_gd->http.sessionId.clear();
  }
  return hr;
}

HRESULT CRtpReceiverFilter::SendCommand(const std::string& requestText, const CString& parameter) {
  if (requestText.empty()) return S_OK;
  // Built without a fixed buffer; BuildHttpQuery refuses what the clients could not carry.
  CString url = requestText.c_str();
  url += QuerySeparator(url);
  url += parameter;
  const DWORD parts = m_build.IsCamera() ? DWORD{kRtpQueryPort} : DWORD{kRtpQuerySession};
  CommandAnswer answer;
  return BuildHttpQuery(*m_gd, url, parts, &answer, TRUE) ? S_OK : S_FALSE;
}

STDMETHODIMP CRtpReceiverFilter::SendExtraRequest() {
  if (!m_build.IsCamera()) return S_OK;
  const std::string url = Setting(&Http::extraUrl);
  if (url.empty()) return S_OK;
  CommandAnswer answer;
  return BuildHttpQuery(*m_gd, url.c_str(), kRtpQueryPort, &answer, TRUE) ? S_OK : S_FALSE;
}

STDMETHODIMP CRtpReceiverFilter::put_Interval(LONG interval) {
  if (!m_build.IsCamera()) return S_OK;
  if (interval < 1 || interval > 5) return E_FAIL;
  CString parameter;
  parameter.Format("interval=%d", static_cast<int>(interval));
  return SendCommand(Setting(&Http::intervalUrl), parameter);
}

STDMETHODIMP CRtpReceiverFilter::put_CameraId(char* text) {
  if (!m_build.IsCamera()) return S_OK;
  if (text != nullptr && strnlen(text, 17) > 16) return E_FAIL;
  const BOOL shown = text != nullptr && *text != '\0';
  const CString parameter = shown ? "camid_display=1&camid=" + EncodeQueryValue(text) : CString("camid_display=0");
  return SendCommand(Setting(&Http::cameraIdUrl), parameter);
}

STDMETHODIMP CRtpReceiverFilter::put_BlackWhite(LONG mode) {
  if (!m_build.IsCamera()) return S_OK;
  static const char* const kModes[] = {"off", "on", "auto1", "auto2", "auto"};
  if (mode < 0 || mode > 4) return S_FALSE;
  return SendCommand(Setting(&Http::blackWhiteUrl), CString("black_white=") + kModes[mode]);
}

STDMETHODIMP CRtpReceiverFilter::put_Mask(char* text) {
  if (m_build.IsCamera()) return S_OK;
  return SendCommand(Setting(&Http::maskUrl), "MASK=" + EncodeQueryValue(text == nullptr ? "" : text));
}

STDMETHODIMP CRtpReceiverFilter::GetParameter(char* name, char* value) {
  if (name == nullptr || value == nullptr) return S_OK;
  BOOL empty = FALSE;
  {
    CAutoLock guard(&m_gd->settingsLock);
    empty = m_gd->parameters.Empty();
  }
  // The page is fetched without the settings lock held, so that a request never waits on it.
  if (empty && !m_build.IsCamera() && !Setting(&Http::parameterUrl).empty() && !FetchParameterPage()) return E_FAIL;
  CAutoLock guard(&m_gd->settingsLock);
  if (const std::string* found = m_gd->parameters.Find(name)) CopyText(value, kRtpTextLimit + 1, found->c_str());
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::ParseParameters(char* text, LONG length) {
  if (text == nullptr || length <= 0) {
    CAutoLock guard(&m_gd->settingsLock);
    m_gd->parameters.Clear();
    return S_OK;
  }
  FillParameters(text, static_cast<size_t>(length));
  return S_OK;
}
