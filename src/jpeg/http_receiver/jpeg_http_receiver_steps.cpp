// Picture steps of a recorder playback, playing on from the picture shown, and the one-shot
// command request.
#include <cstring>

#include "jpeg/http_receiver/jpeg_http_receiver.h"
#include "jpeg/http_receiver/jpeg_playback_text.h"

HRESULT CJpegHttpReceiverFilter::RecorderStep(BOOL forward) {
  if (m_state->streamMode == kModeLive || m_state->codecWord != 0) return S_FALSE;
  LONG model = 0;
  LONG deviceControl = 1;
  CString configured;
  {
    CAutoLock guard(&m_state->settingsLock);
    model = m_state->settings.modelCode;
    deviceControl = m_state->settings.deviceControl;
    configured = forward ? m_state->settings.nextFrameUrl : m_state->settings.prevFrameUrl;
  }
  if (model == 0) RefreshModelCode();
  const LONG mode = m_state->streamMode;
  if (mode != kModePaused && mode != kModeStepping) RecorderPausePlay();
  DWORD seconds = 0;
  DWORD hundredths = 0;
  NewestPictureTime(&seconds, &hundredths);
  const LONG loginIdMode = m_state->loginIdMode;
  // The "SID=" family asks for the picture after (or before) the given time itself.
  if (loginIdMode == 1) MoveByOneHundredth(forward, &seconds, &hundredths);
  SetRequestTime(seconds, hundredths);
  if (HostFedQueueEmpty() && !configured.IsEmpty()) {
    const DWORD parts = DWORD{kSessionPart} | DWORD{kTimePart};
    BOOL sent = TRUE;
    CString url;
    if (loginIdMode == 1) {
      sent = LoginIdModeUrl(configured, &url);
      if (sent && m_state->threadCommand != 6) sent = SendPlaybackRequest(url, parts);
    } else if (loginIdMode == 0) {
      if (deviceControl == 1) sent = SendPlaybackRequest(configured, parts);
    } else {
      sent = FALSE;
    }
    if (!sent) return S_FALSE;
  }
  m_state->streamMode = kModeStepping;
  m_state->startKind = 5;
  m_state->threadCommand = 6;
  m_state->stepCount = 0;
  m_stepMark = 0;
  // The first start only lets the thread finish what it does: with the stop event set it
  // answers by closing instead of fetching, so the second start fetches the step's picture
  // once (after an earlier step the thread rests without a stop and would fetch it twice).
  ResetEvent(m_state->cycleDoneEvent);
  SetEvent(m_state->stopEvent);
  SetEvent(m_state->startEvent);
  WaitForCycleDone();
  SetEvent(m_state->startEvent);
  ResetEvent(m_state->stopEvent);
  return S_OK;
}

HRESULT CJpegHttpReceiverFilter::RecorderPlayFromPicture(const CString& configured, LONG argument) {
  if (m_state->streamMode == kModeLive || m_state->codecWord != 0) return S_OK;
  LONG remembered = m_state->threadCommand;
  if (remembered == 5) remembered = 6;
  RecorderPausePlay();
  ResetFrameQueue();
  const JpegReceiverSettings settings = m_state->SettingsSnapshot();
  const LONG continuous = settings.continuousPlay;
  const LONG model = settings.modelCode;
  const LONG smooth = settings.smoothMode;
  const LONG direction = settings.playDirection;
  JpegFrameHeader picture;
  {
    CAutoLock guard(&m_state->lastPictureLock);
    const BOOL shownHoldsTime = continuous == 1 && m_state->shownRecord.seconds != 0;
    picture = shownHoldsTime ? m_state->shownRecord : m_state->liveRecord;
  }
  SetRequestTime(picture.seconds, picture.hundredths);
  if (!configured.IsEmpty()) {
    CString url;
    if (!LoginIdModeUrl(configured, &url)) return S_FALSE;
    // Recorders outside the first families play on smoothly when asked to.
    if (m_state->loginIdMode == 0 && model != 0 && model != 1 && model != 2 && smooth == 1) url.Append("&SMOOTH=ON");
    if (!SendPlaybackRequest(url, DWORD{kSessionPart} | DWORD{kTimePart})) return S_FALSE;
  }
  m_state->startKind = 5;
  const HRESULT handed = HandOverAndWait(6, kModeStepping);
  m_state->commandResult = 0;
  if (m_state->codecWord != 0) {
    m_state->threadCommand = remembered;
    if (argument == 1) {
      CAutoLock guard(&m_state->settingsLock);
      m_state->settings.playbackPosition = direction == 1 ? 0 : direction == 2 ? 1 : -1;
    }
  }
  return handed;
}

STDMETHODIMP CJpegHttpReceiverFilter::SendCommand(char* url) {
  if (url == nullptr) return E_FAIL;
  if (std::strlen(url) > kPlaybackUrlLimit) {
    OutputDebugStringA("SendCommand: request URL longer than 255 characters, not sent\n");
    return E_FAIL;
  }
  CString previous;
  {
    CAutoLock guard(&m_state->settingsLock);
    previous = m_state->settings.commandUrl;
    m_state->settings.commandUrl = url;
  }
  m_state->threadCommand = 6;
  m_state->streamMode = kModeOneShot;
  m_state->startKind = 5;
  m_state->commandResult = 1;  // until the receive thread reports the request's success
  ResetEvent(m_state->cycleDoneEvent);
  ResetEvent(m_state->stopEvent);  // a stop left set by a pause would hold the request back
  SetEvent(m_state->startEvent);
  WaitForSingleObject(m_state->cycleDoneEvent, 10000);
  ResetEvent(m_state->cycleDoneEvent);
  ResetEvent(m_state->startEvent);
  SetEvent(m_state->stopEvent);
  const HRESULT result = m_state->commandResult == 0 ? S_OK : E_FAIL;
  CAutoLock guard(&m_state->settingsLock);
  m_state->settings.commandUrl = previous;
  return result;
}
