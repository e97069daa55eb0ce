// What the JPEG HTTP receiver's playback commands share: their device requests (with the
// device-control switch and the login-id family's URL form), the hand-over of a command to
// the receive thread and the waits for its answer, and the request time.

#include "common/login_answer.h"
#include "common/session_request.h"
#include "jpeg/http_receiver/jpeg_http_receiver.h"
#include "jpeg/http_receiver/jpeg_playback_text.h"

namespace {

// Every wait of a command for the receive thread is bounded, so that a device that stops
// answering cannot hang the host's thread.
constexpr DWORD kCommandWaitMs = 10000;

}  // namespace

CString CJpegHttpReceiverFilter::RefreshModelCode() {
  char model[256] = {};
  get_SettingValue(const_cast<char*>("MODEL"), model);  // refreshes an empty settings map
  if (model[0] != '\0') {
    CAutoLock guard(&m_state->settingsLock);
    m_state->settings.modelCode = LookupModelCode(model);
  }
  return CString(model);
}

BOOL CJpegHttpReceiverFilter::SendPlaybackRequest(const CString& url, DWORD parts) {
  const LONG deviceControl = m_state->SettingNumber(&JpegReceiverSettings::deviceControl);
  // Without device control the playback stays on this side: nothing is sent.
  if (url.IsEmpty() || deviceControl != 1) return TRUE;
  CommandAnswer answer;
  return SendDecorated(url, m_state->CommandSettings(), parts, &answer.size, answer.text.get());
}

BOOL CJpegHttpReceiverFilter::SendQuickRequest(const CString& url) {
  SessionRequestSettings settings = m_state->CommandSettings();
  settings.timeoutSeconds = 1;
  settings.retryCount = 0;
  settings.retryInterval = 0;
  CommandAnswer answer;
  return SendDecorated(url, settings, kSessionPart, &answer.size, answer.text.get());
}

BOOL CJpegHttpReceiverFilter::LoginIdModeUrl(const CString& configured, CString* out) {
  const LONG mode = m_state->loginIdMode;
  if (mode == 0) {
    *out = configured;
    return TRUE;
  }
  if (mode != 1) return FALSE;
  const JpegReceiverSettings settings = m_state->SettingsSnapshot();
  return BuildDirectionUrl(configured, settings.playDirection, settings.playSpeed, settings.smoothMode == 1, out);
}

HRESULT CJpegHttpReceiverFilter::HandOverAndWait(LONG command, LONG mode) {
  m_state->streamMode = mode;
  m_state->threadCommand = command;
  ResetEvent(m_state->commandTickEvent);
  ResetEvent(m_state->heartbeatEvent);
  SetEvent(m_state->startEvent);
  ResetEvent(m_state->stopEvent);
  if (WaitForSingleObject(m_state->heartbeatEvent, kCommandWaitMs) != WAIT_OBJECT_0) return S_FALSE;
  if (WaitForSingleObject(m_state->commandTickEvent, kCommandWaitMs) != WAIT_OBJECT_0) return S_FALSE;
  return S_OK;
}

BOOL CJpegHttpReceiverFilter::WaitForCycleDone() {
  const BOOL answered = WaitForSingleObject(m_state->cycleDoneEvent, kCommandWaitMs) == WAIT_OBJECT_0;
  ResetEvent(m_state->cycleDoneEvent);
  return answered;
}

HRESULT CJpegHttpReceiverFilter::PauseThread() {
  CancelWaitableTimer(m_state->pacingTimer);
  ResetEvent(m_state->startEvent);
  ResetEvent(m_state->cycleDoneEvent);
  SetEvent(m_state->stopEvent);
  return WaitForCycleDone() ? S_OK : S_FALSE;
}

void CJpegHttpReceiverFilter::SetRequestTime(DWORD seconds, DWORD hundredths) {
  {
    CAutoLock guard(&m_state->settingsLock);
    m_state->settings.requestTime = seconds;
    m_state->settings.requestHundredths = hundredths;
  }
  m_state->requestStartSeconds = seconds;
  m_state->requestStartHundredths = hundredths;
}

void CJpegHttpReceiverFilter::NewestPictureTime(DWORD* seconds, DWORD* hundredths) {
  CAutoLock guard(&m_state->lastPictureLock);
  *seconds = m_state->liveRecord.seconds;
  *hundredths = m_state->liveRecord.hundredths;
}

void CJpegHttpReceiverFilter::RememberSpeedAndDirection() {
  CAutoLock guard(&m_state->settingsLock);
  m_rememberedSpeed = m_state->settings.playSpeed;
  m_rememberedDirection = m_state->settings.playDirection;
}
