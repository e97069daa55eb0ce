// The QMX HTTP receiver's settings: numbers checked against their bounds (or clamped), texts
// of at most 255 characters (the proxy server 63), getters that write at most the field's
// bytes. Every accessor runs under the interface lock.
#include <cmath>
#include <cstring>

#include "common/text_copy.h"
#include "qmx/http_receiver/qmx_http_receiver.h"
#include "qmx/http_receiver/qmx_receiver_shared.h"

namespace {

constexpr size_t kTextBytes = 256;
constexpr size_t kProxyServerBytes = 64;
constexpr LONG kMostSpeed = 96;
constexpr LONG kMostWaitFactor = 96;

}  // namespace

HRESULT CQmxHttpReceiver::PutText(CString QmxReceiverSettings::*field, const char* text, size_t capacity) {
  if (text == nullptr) return S_OK;
  if (strnlen(text, capacity) >= capacity) return E_FAIL;
  CAutoLock guard(&m_shared->settingsLock);
  m_shared->settings.*field = text;
  return S_OK;
}

HRESULT CQmxHttpReceiver::GetText(const CString QmxReceiverSettings::*field, char* out, size_t capacity) {
  if (out == nullptr) return S_OK;
  CAutoLock guard(&m_shared->settingsLock);
  CopyText(out, capacity, m_shared->settings.*field);
  return S_OK;
}

HRESULT CQmxHttpReceiver::PutUrl(QmxUrl url, const char* text) {
  if (text == nullptr) return S_OK;
  if (strnlen(text, kTextBytes) >= kTextBytes) return E_FAIL;
  CAutoLock guard(&m_shared->settingsLock);
  m_shared->settings.urls[url] = text;
  return S_OK;
}

HRESULT CQmxHttpReceiver::GetUrl(QmxUrl url, char* out) {
  if (out == nullptr) return S_OK;
  CAutoLock guard(&m_shared->settingsLock);
  CopyText(out, kTextBytes, m_shared->settings.urls[url]);
  return S_OK;
}

HRESULT CQmxHttpReceiver::PutNumber(LONG QmxReceiverSettings::*field, LONG value, LONG low, LONG high) {
  if (value < low || value > high) return E_FAIL;
  CAutoLock guard(&m_shared->settingsLock);
  m_shared->settings.*field = value;
  return S_OK;
}

// A setting kept unsigned: a negative value reads as a large one and is refused.
HRESULT CQmxHttpReceiver::PutUnsigned(LONG QmxReceiverSettings::*field, LONG value, DWORD high) {
  if (static_cast<DWORD>(value) > high) return E_FAIL;
  CAutoLock guard(&m_shared->settingsLock);
  m_shared->settings.*field = value;
  return S_OK;
}

HRESULT CQmxHttpReceiver::GetNumber(const LONG QmxReceiverSettings::*field, LONG* out) {
  if (out == nullptr) return S_OK;
  CAutoLock guard(&m_shared->settingsLock);
  *out = m_shared->settings.*field;
  return S_OK;
}

STDMETHODIMP CQmxHttpReceiver::put_ReservedValue(LONG value) {
  m_reservedValue = value;
  return S_OK;
}

STDMETHODIMP CQmxHttpReceiver::put_PlayDirection(LONG direction) {
  if (static_cast<DWORD>(direction) > 2) return E_FAIL;
  BOOL changed = FALSE;
  {
    CAutoLock guard(&m_shared->settingsLock);
    changed = m_shared->settings.playDirection != direction;
    m_shared->settings.playDirection = direction;
  }
  // Frames of the other direction are no use any more.
  if (changed) m_shared->FlushFrames();
  return S_OK;
}

STDMETHODIMP CQmxHttpReceiver::get_PlayDirection(LONG* direction) {
  return GetNumber(&QmxReceiverSettings::playDirection, direction);
}

STDMETHODIMP CQmxHttpReceiver::put_ReadMode(LONG mode) { return PutUnsigned(&QmxReceiverSettings::readMode, mode, 1); }
STDMETHODIMP CQmxHttpReceiver::get_ReadMode(LONG* mode) { return GetNumber(&QmxReceiverSettings::readMode, mode); }

STDMETHODIMP CQmxHttpReceiver::put_PlaySpeed(double speed) {
  if (std::isnan(speed) || speed < 1.0 || speed > 200.0) return E_FAIL;
  const LONG kept = static_cast<LONG>(speed);
  CAutoLock guard(&m_shared->settingsLock);
  m_shared->settings.playSpeed = kept > kMostSpeed ? kMostSpeed : kept;
  return S_OK;
}

STDMETHODIMP CQmxHttpReceiver::get_PlaySpeed(double* speed) {
  if (speed == nullptr) return S_OK;
  CAutoLock guard(&m_shared->settingsLock);
  *speed = static_cast<double>(m_shared->settings.playSpeed);
  return S_OK;
}

STDMETHODIMP CQmxHttpReceiver::put_WaitFactor(LONG factor) {
  const DWORD value = static_cast<DWORD>(factor);
  CAutoLock guard(&m_shared->settingsLock);
  m_shared->settings.waitFactor = value == 0 ? 1 : value > kMostWaitFactor ? kMostWaitFactor : static_cast<LONG>(value);
  return S_OK;
}

STDMETHODIMP CQmxHttpReceiver::get_WaitFactor(LONG* factor) { return GetNumber(&QmxReceiverSettings::waitFactor, factor); }

STDMETHODIMP CQmxHttpReceiver::put_RetryCount(LONG count) { return PutNumber(&QmxReceiverSettings::retryCount, count, -1, 255); }
STDMETHODIMP CQmxHttpReceiver::get_RetryCount(LONG* count) { return GetNumber(&QmxReceiverSettings::retryCount, count); }

STDMETHODIMP CQmxHttpReceiver::put_RetryInterval(LONG seconds) {
  return PutUnsigned(&QmxReceiverSettings::retryInterval, seconds, 600);
}
STDMETHODIMP CQmxHttpReceiver::get_RetryInterval(LONG* seconds) {
  return GetNumber(&QmxReceiverSettings::retryInterval, seconds);
}

STDMETHODIMP CQmxHttpReceiver::put_Port(LONG port) { return PutUnsigned(&QmxReceiverSettings::port, port, 65535); }
STDMETHODIMP CQmxHttpReceiver::get_Port(LONG* port) { return GetNumber(&QmxReceiverSettings::port, port); }

// The time-out is taken in milliseconds by the clients: more than that many seconds would not
// fit.
STDMETHODIMP CQmxHttpReceiver::put_Timeout(LONG seconds) {
  return PutNumber(&QmxReceiverSettings::timeout, seconds, 0, 0x7FFFFFFF / 1000);
}
STDMETHODIMP CQmxHttpReceiver::get_Timeout(LONG* seconds) { return GetNumber(&QmxReceiverSettings::timeout, seconds); }

STDMETHODIMP CQmxHttpReceiver::put_ProxyMode(LONG mode) { return PutUnsigned(&QmxReceiverSettings::proxyMode, mode, 2); }
STDMETHODIMP CQmxHttpReceiver::get_ProxyMode(LONG* mode) { return GetNumber(&QmxReceiverSettings::proxyMode, mode); }

STDMETHODIMP CQmxHttpReceiver::put_ProxyServer(char* host) {
  return PutText(&QmxReceiverSettings::proxyServer, host, kProxyServerBytes);
}
STDMETHODIMP CQmxHttpReceiver::get_ProxyServer(char* host) {
  return GetText(&QmxReceiverSettings::proxyServer, host, kProxyServerBytes);
}

STDMETHODIMP CQmxHttpReceiver::put_ProxyPort(LONG port) { return PutNumber(&QmxReceiverSettings::proxyPort, port, 0, 65535); }
STDMETHODIMP CQmxHttpReceiver::get_ProxyPort(LONG* port) { return GetNumber(&QmxReceiverSettings::proxyPort, port); }

STDMETHODIMP CQmxHttpReceiver::put_Uid(char* uid) { return PutText(&QmxReceiverSettings::uid, uid, kTextBytes); }
STDMETHODIMP CQmxHttpReceiver::get_Uid(char* uid) { return GetText(&QmxReceiverSettings::uid, uid, kTextBytes); }
STDMETHODIMP CQmxHttpReceiver::put_UserName(char* name) { return PutText(&QmxReceiverSettings::userName, name, kTextBytes); }
STDMETHODIMP CQmxHttpReceiver::get_UserName(char* name) { return GetText(&QmxReceiverSettings::userName, name, kTextBytes); }
STDMETHODIMP CQmxHttpReceiver::put_Password(char* password) {
  return PutText(&QmxReceiverSettings::password, password, kTextBytes);
}
STDMETHODIMP CQmxHttpReceiver::get_Password(char* password) {
  return GetText(&QmxReceiverSettings::password, password, kTextBytes);
}
STDMETHODIMP CQmxHttpReceiver::put_Key(char* key) { return PutText(&QmxReceiverSettings::key, key, kTextBytes); }
STDMETHODIMP CQmxHttpReceiver::get_Key(char* key) { return GetText(&QmxReceiverSettings::key, key, kTextBytes); }

#define QMX_URL_ACCESSORS(Name, Index)                                             \
  STDMETHODIMP CQmxHttpReceiver::put_##Name(char* url) { return PutUrl(Index, url); } \
  STDMETHODIMP CQmxHttpReceiver::get_##Name(char* url) { return GetUrl(Index, url); }

QMX_URL_ACCESSORS(LoginUrl, kQmxLoginUrl)
QMX_URL_ACCESSORS(AuthUrl, kQmxAuthUrl)
QMX_URL_ACCESSORS(LogoutUrl, kQmxLogoutUrl)
QMX_URL_ACCESSORS(ScreenUrl, kQmxScreenUrl)
QMX_URL_ACCESSORS(LiveStartUrl, kQmxLiveStartUrl)
QMX_URL_ACCESSORS(LiveStreamUrl, kQmxLiveStreamUrl)
QMX_URL_ACCESSORS(LiveStopUrl, kQmxLiveStopUrl)
QMX_URL_ACCESSORS(PlayFromTimeUrl, kQmxPlayFromTimeUrl)
QMX_URL_ACCESSORS(PlayUrl, kQmxPlayUrl)
QMX_URL_ACCESSORS(ForwardUrl, kQmxForwardUrl)
QMX_URL_ACCESSORS(ReverseUrl, kQmxReverseUrl)
QMX_URL_ACCESSORS(PlayStreamUrl, kQmxPlayStreamUrl)
QMX_URL_ACCESSORS(PlayStopUrl, kQmxPlayStopUrl)
QMX_URL_ACCESSORS(FastForwardUrl, kQmxFastForwardUrl)
QMX_URL_ACCESSORS(FastReverseUrl, kQmxFastReverseUrl)
QMX_URL_ACCESSORS(StepBackwardUrl, kQmxStepBackwardUrl)
QMX_URL_ACCESSORS(StepForwardUrl, kQmxStepForwardUrl)
QMX_URL_ACCESSORS(StepBackwardByTimeUrl, kQmxStepBackwardByTimeUrl)
QMX_URL_ACCESSORS(StepForwardByTimeUrl, kQmxStepForwardByTimeUrl)
QMX_URL_ACCESSORS(InfoUrl, kQmxInfoUrl)
QMX_URL_ACCESSORS(StatusUrl, kQmxStatusUrl)
QMX_URL_ACCESSORS(MaskUrl, kQmxMaskUrl)
QMX_URL_ACCESSORS(KeepAliveUrl, kQmxKeepAliveUrl)

#undef QMX_URL_ACCESSORS

// The model URL pair refuses a null pointer.
STDMETHODIMP CQmxHttpReceiver::put_ModelUrl(char* url) { return url == nullptr ? E_FAIL : PutUrl(kQmxModelUrl, url); }
STDMETHODIMP CQmxHttpReceiver::get_ModelUrl(char* url) { return url == nullptr ? E_FAIL : GetUrl(kQmxModelUrl, url); }

STDMETHODIMP CQmxHttpReceiver::put_KeepAliveInterval(LONG seconds) {
  return PutNumber(&QmxReceiverSettings::keepAliveInterval, seconds, 1, 600);
}
STDMETHODIMP CQmxHttpReceiver::get_KeepAliveInterval(LONG* seconds) {
  return GetNumber(&QmxReceiverSettings::keepAliveInterval, seconds);
}

STDMETHODIMP CQmxHttpReceiver::put_DisplayRate(LONG rate) { return PutUnsigned(&QmxReceiverSettings::displayRate, rate, 300); }
STDMETHODIMP CQmxHttpReceiver::get_DisplayRate(LONG* rate) {
  return rate == nullptr ? E_FAIL : GetNumber(&QmxReceiverSettings::displayRate, rate);
}

STDMETHODIMP CQmxHttpReceiver::put_SendPlayRequests(LONG send) {
  return PutNumber(&QmxReceiverSettings::sendPlayRequests, send, 0, 1);
}
STDMETHODIMP CQmxHttpReceiver::get_SendPlayRequests(LONG* send) {
  return GetNumber(&QmxReceiverSettings::sendPlayRequests, send);
}
