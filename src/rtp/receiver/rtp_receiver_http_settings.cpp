// ILiveHTTP_Sender's settings: the device's address, port, account, proxy, retries, time-out,
// keep-alive and request texts, the notify window and the secure transport.
#include <cstring>

#include "common/text_copy.h"
#include "rtp/receiver/rtp_receiver.h"

using Http = HttpSenderBlock;

HRESULT CRtpReceiverFilter::PutText(std::string Http::*field, const char* text, BOOL refusedWhileRunning,
                                    BOOL nullAccepted) {
  if (text == nullptr) return nullAccepted ? S_OK : E_POINTER;
  if (strnlen(text, kRtpTextLimit + 1) > kRtpTextLimit) return E_FAIL;
  CAutoLock guard(&m_gd->settingsLock);
  if (refusedWhileRunning && m_gd->http.running) return E_FAIL;
  m_gd->http.*field = text;
  return S_OK;
}

HRESULT CRtpReceiverFilter::GetText(std::string Http::*field, char* text, BOOL nullAccepted) {
  if (text == nullptr) return nullAccepted ? S_OK : E_POINTER;
  CAutoLock guard(&m_gd->settingsLock);
  CopyText(text, kRtpTextLimit + 1, (m_gd->http.*field).c_str());
  return S_OK;
}

HRESULT CRtpReceiverFilter::PutNumber(LONG Http::*field, LONG value, LONG low, LONG high, BOOL refusedWhileRunning) {
  if (value < low || value > high) return E_FAIL;
  CAutoLock guard(&m_gd->settingsLock);
  if (refusedWhileRunning && m_gd->http.running) return E_FAIL;
  m_gd->http.*field = value;
  return S_OK;
}

HRESULT CRtpReceiverFilter::GetNumber(LONG Http::*field, LONG* value) {
  CheckPointer(value, E_POINTER);
  CAutoLock guard(&m_gd->settingsLock);
  *value = m_gd->http.*field;
  return S_OK;
}

std::string CRtpReceiverFilter::Setting(std::string Http::*field) {
  CAutoLock guard(&m_gd->settingsLock);
  return m_gd->http.*field;
}

namespace {

constexpr LONG kAnyNumber = 0x7FFFFFFF;

}  // namespace

STDMETHODIMP CRtpReceiverFilter::get_HttpActive(LONG* active) {
  CheckPointer(active, E_POINTER);
  CAutoLock guard(&m_gd->settingsLock);
  *active = m_gd->http.running == 1 ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::put_NotifyWindow(HWND window) {
  CAutoLock guard(&m_gd->settingsLock);
  m_gd->http.notifyWindow = window;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::get_NotifyWindow(HWND* window) {
  CheckPointer(window, E_POINTER);
  CAutoLock guard(&m_gd->settingsLock);
  *window = m_gd->http.notifyWindow;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::put_RetryCount(LONG count) { return PutNumber(&Http::retryCount, count, -1, 255, TRUE); }
STDMETHODIMP CRtpReceiverFilter::get_RetryCount(LONG* count) { return GetNumber(&Http::retryCount, count); }
STDMETHODIMP CRtpReceiverFilter::put_RetryInterval(LONG seconds) {
  return PutNumber(&Http::retryInterval, seconds, 0, 600, TRUE);
}
STDMETHODIMP CRtpReceiverFilter::get_RetryInterval(LONG* seconds) { return GetNumber(&Http::retryInterval, seconds); }
STDMETHODIMP CRtpReceiverFilter::put_HttpPort(LONG port) { return PutNumber(&Http::httpPort, port, 0, 65535, TRUE); }
STDMETHODIMP CRtpReceiverFilter::get_HttpPort(LONG* port) { return GetNumber(&Http::httpPort, port); }
STDMETHODIMP CRtpReceiverFilter::put_HttpTimeout(LONG seconds) {
  return PutNumber(&Http::timeout, seconds, -kAnyNumber - 1, kAnyNumber, TRUE);
}
STDMETHODIMP CRtpReceiverFilter::get_HttpTimeout(LONG* seconds) { return GetNumber(&Http::timeout, seconds); }
STDMETHODIMP CRtpReceiverFilter::put_ProxyMode(LONG mode) { return PutNumber(&Http::proxyMode, mode, 0, 2, TRUE); }
STDMETHODIMP CRtpReceiverFilter::get_ProxyMode(LONG* mode) { return GetNumber(&Http::proxyMode, mode); }
STDMETHODIMP CRtpReceiverFilter::put_ProxyAddress(char* text) { return PutText(&Http::proxyAddress, text, TRUE); }
STDMETHODIMP CRtpReceiverFilter::get_ProxyAddress(char* text) { return GetText(&Http::proxyAddress, text); }
STDMETHODIMP CRtpReceiverFilter::put_ProxyPort(LONG port) { return PutNumber(&Http::proxyPort, port, 0, 65535, TRUE); }
STDMETHODIMP CRtpReceiverFilter::get_ProxyPort(LONG* port) { return GetNumber(&Http::proxyPort, port); }
STDMETHODIMP CRtpReceiverFilter::put_SessionId(char* text) { return PutText(&Http::sessionId, text); }
STDMETHODIMP CRtpReceiverFilter::get_SessionId(char* text) { return GetText(&Http::sessionId, text); }
STDMETHODIMP CRtpReceiverFilter::put_UserName(char* text) { return PutText(&Http::userName, text); }
STDMETHODIMP CRtpReceiverFilter::get_UserName(char* text) { return GetText(&Http::userName, text); }
STDMETHODIMP CRtpReceiverFilter::put_Password(char* text) { return PutText(&Http::password, text); }
STDMETHODIMP CRtpReceiverFilter::get_Password(char* text) { return GetText(&Http::password, text); }
STDMETHODIMP CRtpReceiverFilter::put_LoginKey(char* text) { return PutText(&Http::loginKey, text); }
STDMETHODIMP CRtpReceiverFilter::get_LoginKey(char* text) { return GetText(&Http::loginKey, text); }
STDMETHODIMP CRtpReceiverFilter::put_PortParamName(char* text) { return PutText(&Http::portParamName, text); }
STDMETHODIMP CRtpReceiverFilter::get_PortParamName(char* text) { return GetText(&Http::portParamName, text); }
STDMETHODIMP CRtpReceiverFilter::put_LoginPageUrl(char* text) { return PutText(&Http::loginPageUrl, text); }
STDMETHODIMP CRtpReceiverFilter::get_LoginPageUrl(char* text) { return GetText(&Http::loginPageUrl, text); }
STDMETHODIMP CRtpReceiverFilter::put_LoginUrl(char* text) { return PutText(&Http::loginUrl, text); }
STDMETHODIMP CRtpReceiverFilter::get_LoginUrl(char* text) { return GetText(&Http::loginUrl, text); }
STDMETHODIMP CRtpReceiverFilter::put_LogoutUrl(char* text) { return PutText(&Http::logoutUrl, text); }
STDMETHODIMP CRtpReceiverFilter::get_LogoutUrl(char* text) { return GetText(&Http::logoutUrl, text); }
STDMETHODIMP CRtpReceiverFilter::put_DeviceInfoUrl1(char* text) { return PutText(&Http::deviceInfoUrl1, text); }
STDMETHODIMP CRtpReceiverFilter::get_DeviceInfoUrl1(char* text) { return GetText(&Http::deviceInfoUrl1, text); }
STDMETHODIMP CRtpReceiverFilter::put_DeviceInfoUrl2(char* text) { return PutText(&Http::deviceInfoUrl2, text); }
STDMETHODIMP CRtpReceiverFilter::get_DeviceInfoUrl2(char* text) { return GetText(&Http::deviceInfoUrl2, text); }
STDMETHODIMP CRtpReceiverFilter::put_LiveStopUrl(char* text) { return PutText(&Http::liveStopUrl, text); }
STDMETHODIMP CRtpReceiverFilter::get_LiveStopUrl(char* text) { return GetText(&Http::liveStopUrl, text); }
STDMETHODIMP CRtpReceiverFilter::put_ParameterUrl(char* text) {
  return PutText(&Http::parameterUrl, text, FALSE, TRUE);
}
STDMETHODIMP CRtpReceiverFilter::get_ParameterUrl(char* text) { return GetText(&Http::parameterUrl, text, TRUE); }
STDMETHODIMP CRtpReceiverFilter::put_KeepAlivePath(char* text) { return PutText(&Http::keepAlivePath, text); }
STDMETHODIMP CRtpReceiverFilter::get_KeepAlivePath(char* text) { return GetText(&Http::keepAlivePath, text); }
STDMETHODIMP CRtpReceiverFilter::put_KeepAliveInterval(LONG seconds) {
  return PutNumber(&Http::keepAliveInterval, seconds, 1, 600, FALSE);
}
STDMETHODIMP CRtpReceiverFilter::get_KeepAliveInterval(LONG* seconds) {
  return GetNumber(&Http::keepAliveInterval, seconds);
}
STDMETHODIMP CRtpReceiverFilter::put_ExtraUrl(char* text) { return PutText(&Http::extraUrl, text); }
STDMETHODIMP CRtpReceiverFilter::get_ExtraUrl(char* text) { return GetText(&Http::extraUrl, text); }
STDMETHODIMP CRtpReceiverFilter::put_IntervalUrl(char* text) { return PutText(&Http::intervalUrl, text); }
STDMETHODIMP CRtpReceiverFilter::get_IntervalUrl(char* text) { return GetText(&Http::intervalUrl, text); }
STDMETHODIMP CRtpReceiverFilter::put_CameraIdUrl(char* text) { return PutText(&Http::cameraIdUrl, text); }
STDMETHODIMP CRtpReceiverFilter::get_CameraIdUrl(char* text) { return GetText(&Http::cameraIdUrl, text); }
STDMETHODIMP CRtpReceiverFilter::put_BlackWhiteUrl(char* text) { return PutText(&Http::blackWhiteUrl, text); }
STDMETHODIMP CRtpReceiverFilter::get_BlackWhiteUrl(char* text) { return GetText(&Http::blackWhiteUrl, text); }
STDMETHODIMP CRtpReceiverFilter::put_MaskUrl(char* text) { return PutText(&Http::maskUrl, text, FALSE, TRUE); }
STDMETHODIMP CRtpReceiverFilter::get_MaskUrl(char* text) { return GetText(&Http::maskUrl, text, TRUE); }
STDMETHODIMP CRtpReceiverFilter::put_DeviceAddress(char* text) { return PutText(&Http::deviceAddress, text); }
STDMETHODIMP CRtpReceiverFilter::get_DeviceAddress(char* text) { return GetText(&Http::deviceAddress, text); }

STDMETHODIMP CRtpReceiverFilter::put_UseSid(LONG on) {
  if (on != 0 && on != 1) return E_FAIL;
  m_gd->http.useSid = on;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::put_SecureMode(LONG on) {
  if (on != 0 && on != 1) return E_FAIL;
  m_gd->http.secureMode = on;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::put_SecureHandle(HMODULE module) {
  CAutoLock guard(&m_gd->settingsLock);
  Http& http = m_gd->http;
  if (module == http.secureModule) return S_OK;
  if (http.secure != nullptr && http.secureRelease != nullptr) {
    CAutoLock request(&http.httpLock);  // not while a request uses it
    http.secureRelease(http.secure);
  }
  http.secure = nullptr;
  http.secureModule = nullptr;
  http.secureCreate = nullptr;
  http.secureRelease = nullptr;
  if (module == nullptr) return S_OK;
  auto create = reinterpret_cast<SecureCreateInstanceFunction>(GetProcAddress(module, SECURE_CREATE_INSTANCE_EXPORT));
  auto release = reinterpret_cast<SecureReleaseInstanceFunction>(GetProcAddress(module, SECURE_RELEASE_INSTANCE_EXPORT));
  ISecureTransport* instance = create != nullptr && release != nullptr ? create() : nullptr;
  if (instance == nullptr) return E_FAIL;
  http.secureModule = module;
  http.secureCreate = create;
  http.secureRelease = release;
  http.secure = instance;
  return S_OK;
}
