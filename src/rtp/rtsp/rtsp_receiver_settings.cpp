// The RTSP receiver's settings accessors. Every put is refused while the receiver delivers:
// the session's threads read the settings it runs on.
#include <cstring>

#include "common/locked_settings.h"
#include "common/text_copy.h"
#include "rtp/rtsp/rtsp_receiver.h"
#include "rtp/rtsp/rtsp_setting_texts.h"

HRESULT CRTSPReceiver::PutNumber(LONG& field, LONG value, LONG low, LONG high) {
  if (Delivering()) return E_FAIL;
  return PutLockedInRange(m_gd->settingsLock, field, value, low, high);
}

HRESULT CRTSPReceiver::GetNumber(const LONG& field, LONG* value) { return GetLockedNumber(m_gd->settingsLock, field, value); }

// A text of more than 255 characters keeps its first 255.
HRESULT CRTSPReceiver::PutText(char (&field)[kRtspTextBytes], const char* text) {
  if (text == nullptr || Delivering()) return E_FAIL;
  CAutoLock guard(&m_gd->settingsLock);
  CopyText(field, sizeof field, text);
  return S_OK;
}

HRESULT CRTSPReceiver::GetText(const char (&field)[kRtspTextBytes], char* text) {
  if (text == nullptr) return E_POINTER;
  CAutoLock guard(&m_gd->settingsLock);
  CopyText(text, kRtspTextBytes, field);
  return S_OK;
}

STDMETHODIMP CRTSPReceiver::put_ConnectionType(LONG type) {
  if (type != 3 && type != 4) return E_FAIL;
  return PutNumber(m_gd->tunnel, type == 4 ? 1 : 0, 0, 1);
}

STDMETHODIMP CRTSPReceiver::get_ConnectionType(LONG* type) {
  if (type == nullptr) return E_POINTER;
  CAutoLock guard(&m_gd->settingsLock);
  *type = m_gd->tunnel == 0 ? 3 : 4;
  return S_OK;
}

STDMETHODIMP CRTSPReceiver::put_TransportMode(LONG mode) { return PutNumber(m_gd->transportMode, mode, 0, 2); }
STDMETHODIMP CRTSPReceiver::get_TransportMode(LONG* mode) { return GetNumber(m_gd->transportMode, mode); }
STDMETHODIMP CRTSPReceiver::put_Timeout(LONG seconds) { return PutNumber(m_gd->timeout, seconds, 1, 90); }
STDMETHODIMP CRTSPReceiver::get_Timeout(LONG* seconds) { return GetNumber(m_gd->timeout, seconds); }
STDMETHODIMP CRTSPReceiver::put_RtspRetryCount(LONG count) { return PutNumber(m_gd->retryCount, count, -1, 255); }
STDMETHODIMP CRTSPReceiver::get_RtspRetryCount(LONG* count) { return GetNumber(m_gd->retryCount, count); }
STDMETHODIMP CRTSPReceiver::put_RtspRetryInterval(LONG seconds) { return PutNumber(m_gd->retryInterval, seconds, 0, 600); }
STDMETHODIMP CRTSPReceiver::get_RtspRetryInterval(LONG* seconds) { return GetNumber(m_gd->retryInterval, seconds); }

STDMETHODIMP CRTSPReceiver::put_ServerAddress(char* address) {
  if (address == nullptr) return E_FAIL;
  return PutText(m_gd->serverAddress, ServerAddressWithoutPort(address).c_str());
}

STDMETHODIMP CRTSPReceiver::get_ServerAddress(char* address) { return GetText(m_gd->serverAddress, address); }
STDMETHODIMP CRTSPReceiver::put_RtspPort(LONG port) { return PutNumber(m_gd->rtspPort, port, 0, 65535); }
STDMETHODIMP CRTSPReceiver::get_RtspPort(LONG* port) { return GetNumber(m_gd->rtspPort, port); }
STDMETHODIMP CRTSPReceiver::put_TunnelHttpPort(LONG port) { return PutNumber(m_gd->tunnelHttpPort, port, 0, 65535); }
STDMETHODIMP CRTSPReceiver::get_TunnelHttpPort(LONG* port) { return GetNumber(m_gd->tunnelHttpPort, port); }

// Any period from 1 s; the milliseconds the library and the wait are given stay in range.
STDMETHODIMP CRTSPReceiver::put_HealthCheckInterval(LONG seconds) {
  return PutNumber(m_gd->healthCheckInterval, seconds, 1, 0x7FFFFFFF / 1000);
}

STDMETHODIMP CRTSPReceiver::get_HealthCheckInterval(LONG* seconds) { return GetNumber(m_gd->healthCheckInterval, seconds); }

STDMETHODIMP CRTSPReceiver::put_RtspNotifyWindow(HWND window) {
  if (window == nullptr || Delivering()) return E_FAIL;
  CAutoLock guard(&m_gd->settingsLock);
  m_gd->notifyWindow = window;
  return S_OK;
}

STDMETHODIMP CRTSPReceiver::put_RtspProxyMode(LONG mode) { return PutNumber(m_gd->proxyMode, mode, 0, 2); }
STDMETHODIMP CRTSPReceiver::get_RtspProxyMode(LONG* mode) { return GetNumber(m_gd->proxyMode, mode); }
STDMETHODIMP CRTSPReceiver::put_RtspProxyPort(LONG port) { return PutNumber(m_gd->proxyPort, port, 0, 65535); }
STDMETHODIMP CRTSPReceiver::get_RtspProxyPort(LONG* port) { return GetNumber(m_gd->proxyPort, port); }
STDMETHODIMP CRTSPReceiver::put_RtspProxyAddress(char* address) { return PutText(m_gd->proxyAddress, address); }
STDMETHODIMP CRTSPReceiver::get_RtspProxyAddress(char* address) { return GetText(m_gd->proxyAddress, address); }
STDMETHODIMP CRTSPReceiver::put_Codec(LONG codec) { return PutNumber(m_gd->codec, codec, 1, 2); }
STDMETHODIMP CRTSPReceiver::get_Codec(LONG* codec) { return GetNumber(m_gd->codec, codec); }

STDMETHODIMP CRTSPReceiver::put_RtspPath(char* path) {
  if (path == nullptr || path[0] == '\0') return E_FAIL;
  return PutText(m_gd->requestPath, PathWithoutTrailingSlash(path).c_str());
}

STDMETHODIMP CRTSPReceiver::get_RtspPath(char* path) { return GetText(m_gd->requestPath, path); }

// Modes 1..3 need both texts. Mode 0 takes null texts as empty ones, and an empty text keeps
// the one stored.
STDMETHODIMP CRTSPReceiver::put_Account(char* user, char* password, LONG mode) {
  if (mode < 0 || mode > 3 || Delivering()) return E_FAIL;
  const bool given = user != nullptr && user[0] != '\0' && password != nullptr && password[0] != '\0';
  if (mode != 0 && !given) return E_FAIL;
  CAutoLock guard(&m_gd->settingsLock);
  m_gd->accountMode = mode;
  if (user != nullptr && user[0] != '\0') CopyText(m_gd->userName, sizeof m_gd->userName, user);
  if (password != nullptr && password[0] != '\0') CopyText(m_gd->password, sizeof m_gd->password, password);
  return S_OK;
}

STDMETHODIMP CRTSPReceiver::get_Account(char* user, char* password, LONG* mode) {
  if (user == nullptr || password == nullptr || mode == nullptr) return E_FAIL;
  CAutoLock guard(&m_gd->settingsLock);
  CopyText(user, kRtspTextBytes, m_gd->userName);
  CopyText(password, kRtspTextBytes, m_gd->password);
  *mode = m_gd->accountMode;
  return S_OK;
}

STDMETHODIMP CRTSPReceiver::put_StartStatus(char* status) { return PutText(m_gd->startStatus, status); }
STDMETHODIMP CRTSPReceiver::get_StartStatus(char* status) { return GetText(m_gd->startStatus, status); }
STDMETHODIMP CRTSPReceiver::put_StreamNumber(LONG number) { return PutNumber(m_gd->streamNumber, number, 1, 4); }
STDMETHODIMP CRTSPReceiver::get_StreamNumber(LONG* number) { return GetLockedNumber(m_gd->settingsLock, m_gd->streamNumber, number, E_FAIL); }

STDMETHODIMP CRTSPReceiver::put_HostSuffix(char* suffix) {
  if (Delivering()) return E_FAIL;
  CAutoLock guard(&m_gd->settingsLock);
  m_gd->hostSuffix[0] = '\0';
  if (suffix != nullptr && suffix[0] != '\0' && std::strchr(suffix, '%') != nullptr)
    CopyText(m_gd->hostSuffix, sizeof m_gd->hostSuffix, suffix);
  return S_OK;
}

STDMETHODIMP CRTSPReceiver::get_HostSuffix(char* suffix) {
  if (suffix == nullptr) return E_FAIL;
  return GetText(m_gd->hostSuffix, suffix);
}

STDMETHODIMP CRTSPReceiver::put_RtspFlag(LONG flag) { return PutNumber(m_gd->rtspFlag, flag, 0, 1); }
STDMETHODIMP CRTSPReceiver::get_RtspFlag(LONG* flag) { return GetNumber(m_gd->rtspFlag, flag); }
