/*
 * Keeps the log mode and file in step under one lock: a file is opened while the mode is 0, and
 * only then can the mode be turned on.
 */
#include "rtp/common/rtp_log_settings.h"

#include <cstring>

#include "common/text_copy.h"

HRESULT CRtpLogSettings::PutMode(LONG mode) {
  CAutoLock lock(&m_lock);
  if (mode != 0 && !m_file.IsOpen()) return E_FAIL;
  m_mode = mode;
  return S_OK;
}

HRESULT CRtpLogSettings::GetMode(LONG* mode) {
  if (mode == nullptr) return E_POINTER;
  CAutoLock lock(&m_lock);
  *mode = m_mode;
  return S_OK;
}

HRESULT CRtpLogSettings::PutFile(const char* path) {
  if (path == nullptr || path[0] == '\0' || std::strlen(path) >= kNameBytes) return E_FAIL;
  CAutoLock lock(&m_lock);
  if (m_mode != 0) return E_FAIL;
  CopyText(m_name, sizeof m_name, path);
  return m_file.Open(m_name, m_tag) ? S_OK : E_FAIL;
}

HRESULT CRtpLogSettings::GetFile(char* path) {
  if (path == nullptr) return E_POINTER;
  CAutoLock lock(&m_lock);
  // No size is passed in, so the caller's buffer must hold kNameBytes.
  CopyText(path, kNameBytes, m_name);
  return S_OK;
}
