// IDOVLRTPReceiverLog: the receive channel's log file and mode.
#include <cstring>

#include "common/text_copy.h"
#include "rtp/receiver/rtp_receiver.h"

STDMETHODIMP CRtpReceiverFilter::put_Log(LONG mode) {
  CAutoLock guard(&m_gd->settingsLock);
  std::lock_guard<std::mutex> log(m_gd->logLock);
  if (mode != 0 && !m_gd->rtp.log.IsOpen()) return E_FAIL;
  m_gd->rtp.logMode = mode;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::get_Log(LONG* mode) {
  CheckPointer(mode, E_POINTER);
  CAutoLock guard(&m_gd->settingsLock);
  std::lock_guard<std::mutex> log(m_gd->logLock);
  *mode = m_gd->rtp.logMode;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::put_LogFile(char* name) {
  CAutoLock guard(&m_gd->settingsLock);
  std::lock_guard<std::mutex> log(m_gd->logLock);
  if (name == nullptr || *name == '\0' || strnlen(name, kRtpTextLimit + 1) > kRtpTextLimit || m_gd->rtp.logMode != 0) {
    return E_FAIL;
  }
  m_gd->rtp.logName = name;
  // Each file named appends a new header, so one file collects the sessions of several runs.
  return m_gd->rtp.log.Open(name, "DOVL RTP Receiver") ? S_OK : E_FAIL;
}

STDMETHODIMP CRtpReceiverFilter::get_LogFile(char* name) {
  CheckPointer(name, E_POINTER);
  CAutoLock guard(&m_gd->settingsLock);
  std::lock_guard<std::mutex> log(m_gd->logLock);
  CopyText(name, kRtpTextLimit + 1, m_gd->rtp.logName.c_str());
  return S_OK;
}
