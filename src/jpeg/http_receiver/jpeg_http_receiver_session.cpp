// The JPEG HTTP receiver's session with the device: the request builders, login, logout and
// the settings map.
#include <cstring>
#include <functional>
#include <memory>

#include "common/login_answer.h"
#include "common/recorder_login.h"
#include "common/session_request.h"
#include "jpeg/http_receiver/jpeg_http_receiver.h"
#include "jpeg/http_receiver/jpeg_http_receiver_access.h"

BOOL CJpegHttpReceiverFilter::SendDecorated(const CString& url, const SessionRequestSettings& settings, DWORD parts,
                                            DWORD* size, LPSTR answer) {
  CString decorated;
  if (!BuildSessionUrl(url, settings, parts, &decorated)) {
    m_commandClient->m_lastError = kHttpErrorOpen;
    return FALSE;
  }
  m_commandMarked = 1;
  return SendCommandRequest(settings, m_commandClient, &m_state->requestLock, decorated, size, answer);
}

BOOL CJpegHttpReceiverFilter::BuildSessionRequest(const CString& url, DWORD* size, LPSTR answer, BOOL session,
                                                  BOOL login, BOOL time) {
  const DWORD parts = (session ? DWORD{kSessionPart} : 0u) | (login ? DWORD{kLoginPart} : 0u) | (time ? DWORD{kTimePart} : 0u);
  return SendDecorated(url, m_state->CommandSettings(), parts, size, answer);
}

BOOL CJpegHttpReceiverFilter::BuildCameraRequest(const CString& url, DWORD* size, LPSTR answer, BOOL time) {
  return SendDecorated(url, m_state->CommandSettings(), DWORD{kSessionPart} | (time ? DWORD{kTimePart} : 0u), size, answer);
}

CString CJpegHttpReceiverFilter::SettingText(const CString& name) {
  CAutoLock guard(&m_state->settingsLock);
  const std::string* value = m_settingsMap.Find(static_cast<LPCSTR>(name));
  return value == nullptr ? CString() : CString(value->c_str());
}

BOOL CJpegHttpReceiverFilter::FetchSettings(BOOL session) {
  CString url = m_state->SettingText(&JpegReceiverSettings::settingsUrl);
  CommandAnswer answer;
  const BOOL sent = m_build.IsCamera() ? BuildCameraRequest(url, &answer.size, answer.text.get(), FALSE)
                                       : BuildSessionRequest(url, &answer.size, answer.text.get(), session, FALSE, FALSE);
  if (!sent) return FALSE;
  CAutoLock guard(&m_state->settingsLock);
  m_settingsMap.Clear();
  m_settingsMap.Parse(answer.text.get(), std::strlen(answer.text.get()));
  return TRUE;
}

void CJpegHttpReceiverFilter::RefreshSettings() {
  {
    CAutoLock guard(&m_state->settingsLock);
    if (m_state->settings.settingsUrl.IsEmpty()) return;
  }
  FetchSettings(TRUE);
}

namespace {

// The recorder login's requests on the JPEG receiver's command client.
class JpegLoginRequests final : public IRecorderLoginRequests {
 public:
  JpegLoginRequests(std::function<BOOL(const CString&, BOOL, BOOL, CommandAnswer*)> send, JpegReceiverState* state,
                    std::function<BOOL()> fetch)
      : send_(std::move(send)), state_(state), fetch_(std::move(fetch)) {}
  BOOL SendLoginRequest(const CString& url, BOOL session, BOOL login, CommandAnswer* answer) override {
    return send_(url, session, login, answer);
  }
  void StoreLoginKey(const CString& key) override {
    CAutoLock guard(&state_->settingsLock);
    state_->settings.loginKey = key;
  }
  void StoreSessionId(const CString& identifier) override {
    CAutoLock guard(&state_->settingsLock);
    state_->settings.sessionId = identifier;
  }
  BOOL FetchParameterPage() override { return fetch_(); }

 private:
  std::function<BOOL(const CString&, BOOL, BOOL, CommandAnswer*)> send_;
  JpegReceiverState* state_;
  std::function<BOOL()> fetch_;
};

}  // namespace

HRESULT CJpegHttpReceiverFilter::RecorderLogin() {
  const JpegReceiverSettings settings = m_state->SettingsSnapshot();
  RecorderLoginUrls urls;
  urls.sessionId = settings.sessionId;
  urls.loginPageUrl = settings.loginPageUrl;
  urls.loginUrl = settings.loginUrl;
  urls.parameterUrl = settings.settingsUrl;
  JpegLoginRequests requests(
      [this](const CString& url, BOOL session, BOOL login, CommandAnswer* answer) {
        return BuildSessionRequest(url, &answer->size, answer->text.get(), session, login, FALSE);
      },
      m_state, [this] { return FetchSettings(TRUE); });
  switch (RunRecorderLogin(urls, &requests)) {
    case RecorderLoginResult::kLoggedIn: return S_OK;
    case RecorderLoginResult::kParameterPageFailed: return S_FALSE;
    default: return E_FAIL;
  }
}

HRESULT CJpegHttpReceiverFilter::CameraLogin() {
  {
    CAutoLock guard(&m_state->settingsLock);
    if (m_state->settings.settingsUrl.IsEmpty()) return S_OK;
  }
  return FetchSettings(TRUE) ? S_OK : S_FALSE;
}

STDMETHODIMP CJpegHttpReceiverFilter::Login() { return m_build.IsCamera() ? CameraLogin() : RecorderLogin(); }

void CJpegHttpReceiverFilter::StopStreamForLogout() {
  const LONG mode = m_state->streamMode;
  if (mode == kModeIdle || mode == kModeStopped || mode == kModePaused || mode == kModeEnding) return;
  ResetEvent(m_state->startEvent);
  Sleep(100);
  SetEvent(m_state->stopEvent);
}

STDMETHODIMP CJpegHttpReceiverFilter::Logout() {
  StopStreamForLogout();
  if (m_build.IsCamera()) {
    m_commandMarked = 0;
    return S_OK;
  }
  CString logoutUrl;
  BOOL loginConfigured = FALSE;
  SessionRequestSettings settings = m_state->CommandSettings();
  {
    CAutoLock guard(&m_state->settingsLock);
    logoutUrl = m_state->settings.logoutUrl;
    loginConfigured = !m_state->settings.loginPageUrl.IsEmpty() || !m_state->settings.loginUrl.IsEmpty();
  }
  if (logoutUrl.IsEmpty()) {
    CAutoLock guard(&m_state->settingsLock);
    m_state->settings.sessionId.Empty();
    return S_OK;
  }
  if (settings.sessionId.IsEmpty()) return S_OK;
  settings.retryCount = 0;  // logout is sent once
  CommandAnswer answer;
  if (!SendDecorated(logoutUrl, settings, kSessionPart, &answer.size, answer.text.get())) return E_FAIL;
  if (loginConfigured) {
    CAutoLock guard(&m_state->settingsLock);
    m_state->settings.sessionId.Empty();
  }
  m_commandMarked = 0;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::get_SettingValue(char* name, char* value) {
  if (name == nullptr || value == nullptr) return S_OK;
  BOOL empty = FALSE;
  {
    CAutoLock guard(&m_state->settingsLock);
    empty = m_settingsMap.Empty();
  }
  if (empty && m_build.IsCamera()) return S_OK;
  if (empty) RefreshSettings();
  CAutoLock guard(&m_state->settingsLock);
  const std::string* found = m_settingsMap.Find(name);
  if (found != nullptr) CopyText(value, jpeg_access::kTextBytes, found->c_str());
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::ParseParameters(char* text, LONG length) {
  if (text == nullptr) return S_OK;
  CAutoLock guard(&m_state->settingsLock);
  m_settingsMap.Clear();
  if (length <= 0) return S_OK;
  m_settingsMap.Parse(text, strnlen(text, static_cast<size_t>(length)));
  return S_OK;
}
