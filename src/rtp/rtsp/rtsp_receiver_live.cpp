// The RTSP receiver's start and stop, the device parameters, and the secure transport module.
#include <cstdlib>

#include "common/text_copy.h"
#include "lumora/secure_transport.h"
#include "rtp/rtsp/rtsp_receiver.h"
#include "rtp/rtsp/rtsp_session_thread.h"
#include "rtp/rtsp/rtsp_setting_texts.h"
#include "rtp/rtsp/tunnel/tunnel_relay.h"

// The session thread decides what a start means in the state it is in.
STDMETHODIMP CRTSPReceiver::StartLive() {
  LONG codec = 0;
  LONG stream = 0;
  LONG status = 0;
  {
    CAutoLock guard(&m_gd->settingsLock);
    status = static_cast<LONG>(std::atol(m_gd->startStatus));
    codec = m_gd->codec;
    stream = m_gd->streamNumber;
  }
  if (status <= -1 && status >= -4) return kRtspStartStatus1 - (-1 - status);
  const std::string name = RtspModeParameterName(codec, stream);
  std::string value;
  bool found = false;
  if (!name.empty()) {
    CAutoLock guard(&m_gd->settingsLock);
    const std::string* stored = m_parameters.Find(name);
    found = stored != nullptr;
    if (found) value = *stored;
  }
  if (found && std::atol(value.c_str()) != 1) return kRtspStartModeOff;
  SetEvent(m_gd->startEvent);
  return S_OK;
}

// When the session thread does not answer in time, the relay's local connection is closed,
// which ends any wait of the library on the tunnel.
STDMETHODIMP CRTSPReceiver::StopLive() {
  if (!RequestSessionStop(*m_gd)) {
    if (COverHTTPThread* relay = m_gd->relay.load()) relay->RtspCall_SocketClose();
  }
  return S_OK;
}

STDMETHODIMP CRTSPReceiver::ParseParameters(char* text, LONG length) {
  if (text == nullptr) return S_OK;
  CAutoLock guard(&m_gd->settingsLock);
  m_parameters.Clear();
  m_parameters.Parse(text, length > 0 ? static_cast<size_t>(length) : 0);
  return S_OK;
}

STDMETHODIMP CRTSPReceiver::GetParameter(char* name, char* value) {
  CAutoLock guard(&m_gd->settingsLock);
  if (m_parameters.Empty()) return S_FALSE;
  if (name == nullptr || value == nullptr) return E_FAIL;
  const std::string* stored = m_parameters.Find(name);
  if (stored == nullptr) return S_FALSE;
  CopyText(value, kRtspTextBytes, stored->c_str());
  return S_OK;
}

void CRTSPReceiver::ReleaseSecure() {
  for (ISecureTransport*& instance : m_gd->secure) {
    if (instance != nullptr && m_secureRelease != nullptr) {
      try {
        m_secureRelease(instance);
      } catch (...) {
        OutputDebugStringA("CRTSPReceiver: releasing a secure transport instance failed\n");
      }
    }
    instance = nullptr;
  }
  m_secureModule = nullptr;
  m_secureCreate = nullptr;
  m_secureRelease = nullptr;
}

STDMETHODIMP CRTSPReceiver::put_SecureHandle(HMODULE module) {
  if (module == m_secureModule) return S_OK;
  if (m_secureModule != nullptr) ReleaseSecure();
  m_secureModule = module;
  if (module == nullptr) return S_OK;
  m_secureCreate = reinterpret_cast<SecureCreateInstanceFunction>(
      reinterpret_cast<void*>(GetProcAddress(module, SECURE_CREATE_INSTANCE_EXPORT)));
  m_secureRelease = reinterpret_cast<SecureReleaseInstanceFunction>(
      reinterpret_cast<void*>(GetProcAddress(module, SECURE_RELEASE_INSTANCE_EXPORT)));
  if (m_secureCreate != nullptr && m_secureRelease != nullptr) {
    m_gd->secure[0] = m_secureCreate();
    if (m_gd->secure[0] != nullptr) m_gd->secure[1] = m_secureCreate();
    if (m_gd->secure[1] != nullptr) return S_OK;
  }
  ReleaseSecure();
  return E_FAIL;
}

STDMETHODIMP CRTSPReceiver::put_SecureMode(LONG mode) {
  if (mode != 0 && mode != 1) return E_FAIL;
  m_gd->secureMode = mode;
  return S_OK;
}
