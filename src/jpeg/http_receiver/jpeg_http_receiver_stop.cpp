// Pausing, resuming and ending a recorder playback.
#include "jpeg/http_receiver/jpeg_http_receiver.h"

HRESULT CJpegHttpReceiverFilter::RecorderPausePlay() {
  const LONG mode = m_state->streamMode;
  if (mode == kModeLive || mode == kModePaused) return S_OK;
  if (PauseThread() != S_OK) return S_FALSE;
  m_state->threadCommand = 5;
  m_state->streamMode = kModePaused;
  m_pauseMark = 1;
  return S_OK;
}

HRESULT CJpegHttpReceiverFilter::SendStopPlay() {
  CString configured;
  LONG deviceControl = 1;
  {
    CAutoLock guard(&m_state->settingsLock);
    configured = m_state->settings.stopPlayUrl;
    deviceControl = m_state->settings.deviceControl;
  }
  if (configured.IsEmpty() || m_state->codecWord != 0) return S_OK;
  CString url;
  if (!LoginIdModeUrl(configured, &url)) return S_FALSE;
  if (deviceControl != 1) return S_OK;
  // Once and quickly: the pictures have already stopped on this side.
  return SendQuickRequest(url) ? S_OK : S_FALSE;
}

HRESULT CJpegHttpReceiverFilter::RecorderStopPlay(LONG keep) {
  OnPlaybackStopping();
  const LONG mode = m_state->streamMode;
  if (mode == kModeLive) return S_FALSE;
  if (mode == kModeStopped) {
    m_rememberedSpeed = 0;
    m_rememberedDirection = 0;
    return S_OK;
  }
  if (mode != kModePaused) {
    m_state->threadCommand = 5;
    m_state->streamMode = kModePaused;
    ResetEvent(m_state->startEvent);
    Sleep(100);
    ResetEvent(m_state->cycleDoneEvent);
    SetEvent(m_state->stopEvent);
    if (!WaitForCycleDone()) return S_FALSE;
  }
  m_state->threadCommand = 2;
  m_state->streamMode = kModeStopped;
  BOOL session = FALSE;
  {
    CAutoLock guard(&m_state->settingsLock);
    session = !m_state->settings.sessionId.IsEmpty();
  }
  if (session) {
    const HRESULT sent = SendStopPlay();
    if (sent != S_OK) return sent;
    CAutoLock guard(&m_state->settingsLock);
    m_state->settings.playRate = 1.0;
    m_state->speedFactor = 1.0;
  }
  if (keep == 0) m_state->endShown = 0;
  m_stepMark = 0;
  m_pauseMark = 0;
  m_state->startKind = 0;
  m_rememberedSpeed = 0;
  m_rememberedDirection = 0;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::ResumePlay() {
  if (!m_build.IsCamera()) {
    if (m_state->streamMode == kModeLive) return S_FALSE;
    m_state->threadCommand = 1;
    m_state->streamMode = kModePlaying;
    SetEvent(m_state->startEvent);
    ResetEvent(m_state->stopEvent);
  }
  m_pauseMark = 0;
  return S_OK;
}
