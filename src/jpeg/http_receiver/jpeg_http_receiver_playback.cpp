// Recorded playback of the recorder build: playing from a time or from the newest recording,
// at a speed and in a direction, and the one-picture seek.

#include "common/session_request.h"
#include "jpeg/http_receiver/jpeg_http_receiver.h"
#include "jpeg/http_receiver/jpeg_playback_text.h"

namespace {

// The raw result a host reads when the held picture turned out to be of another codec.
constexpr HRESULT kOtherCodecHeld = static_cast<HRESULT>(-2);

}  // namespace

HRESULT CJpegHttpReceiverFilter::SendPlayStart(BOOL withTime) {
  CString url;
  {
    CAutoLock guard(&m_state->settingsLock);
    url = withTime ? m_state->settings.playUrl[0] : m_state->settings.playUrl[1];
  }
  // The play-time request carries the time in "TIMEF="; the latest one needs none.
  const DWORD parts = withTime ? DWORD{kSessionPart} | DWORD{kTimePart} : DWORD{kSessionPart};
  if (!SendPlaybackRequest(url, parts)) return S_FALSE;
  ClearLastPictureInfo();
  return S_OK;
}

// Lets the receive thread fetch the device's current picture, so that the rate change that
// follows starts from its time.
HRESULT CJpegHttpReceiverFilter::HoldCurrentPicture(LONG previousMode) {
  m_state->startKind = 5;
  const HRESULT handed = HandOverAndWait(m_state->threadCommand, kModeStepping);
  SetEvent(m_state->stopEvent);
  m_state->streamMode = previousMode;
  if (handed != S_OK) return S_FALSE;
  DWORD seconds = 0;
  DWORD hundredths = 0;
  NewestPictureTime(&seconds, &hundredths);
  if (seconds == 0) return m_state->codecWord != 0 ? kOtherCodecHeld : S_FALSE;
  SetRequestTime(seconds, hundredths);
  return S_OK;
}

HRESULT CJpegHttpReceiverFilter::RequestPlayRate() {
  CString rateUrl;
  CString playTimeUrl;
  LONG requested = 0;
  {
    CAutoLock guard(&m_state->settingsLock);
    rateUrl = m_state->settings.playRateUrl;
    playTimeUrl = m_state->settings.playUrl[0];
    requested = m_state->settings.requestRate;
  }
  const CString rate = PlayRateText(requested);
  CString url;
  if (!rateUrl.IsEmpty()) {
    url = ReplaceAfterMarker(rateUrl, "RATE=", rate);
  } else if (!playTimeUrl.IsEmpty()) {
    url = ReplaceAfterMarker(playTimeUrl, "PLAYCMD=", "SETRATE&RATE=" + rate);
  }
  // The same path as the live rate query.
  return SendPlaybackRequest(url, DWORD{kSessionPart} | DWORD{kTimePart}) ? S_OK : E_FAIL;
}

HRESULT CJpegHttpReceiverFilter::SendDirectionRequests(LONG mode) {
  if (!HostFedQueueEmpty()) return S_OK;
  LONG direction = 1;
  LONG speed = 1;
  LONG smooth = 0;
  LONG model = 0;
  CString forward;
  CString backward;
  CString fastForward;
  CString fastBackward;
  {
    CAutoLock guard(&m_state->settingsLock);
    const JpegReceiverSettings& s = m_state->settings;
    direction = s.playDirection;
    speed = s.playSpeed;
    smooth = s.smoothMode;
    model = s.modelCode;
    forward = s.playUrl[2];
    backward = s.playUrl[3];
    fastForward = s.playUrl[4];
    fastBackward = s.playUrl[5];
  }
  const DWORD parts = DWORD{kSessionPart} | DWORD{kTimePart};
  const BOOL running = mode != kModeIdle && mode != kModeStopped;
  if (running && direction == 1 && speed == 1 && !SendPlaybackRequest(forward, parts)) return S_FALSE;
  CString configured;
  BOOL fast = FALSE;
  if (direction == 1 && speed > 1) {
    configured = fastForward;
    fast = TRUE;
  } else if (direction == 2) {
    configured = speed == 1 ? backward : fastBackward;
    fast = speed > 1;
  }
  if (configured.IsEmpty()) return S_OK;
  CString url;
  const LONG loginIdMode = m_state->loginIdMode;
  if (loginIdMode == 1) {
    if (!BuildDirectionUrl(configured, direction, speed, smooth == 1, &url)) return S_FALSE;
  } else if (loginIdMode == 0) {
    url = configured;
    // Recorders outside the first families take smooth steps of their own table.
    const BOOL smoothSteps = model != 0 && model != 1 && model != 2 && smooth == 1;
    if (fast) {
      url.AppendFormat(smoothSteps ? "&SMOOTH=ON&STEP=%d" : "&STEP=%d",
                       static_cast<int>(SpeedStepNumber(speed, smoothSteps)));
    }
  } else {
    return S_FALSE;
  }
  return SendPlaybackRequest(url, parts) ? S_OK : S_FALSE;
}

HRESULT CJpegHttpReceiverFilter::RecorderPlayRecorded(char* time) {
  m_seekMark = 0;
  const LONG mode = m_state->streamMode;
  if (mode == kModeLive) return S_FALSE;
  if (mode == kModePlaying) return S_OK;
  if (m_state->codecWord != 0) return S_FALSE;
  m_commandMarked = 0;
  DWORD seconds = 0;
  DWORD hundredths = 0;
  const BOOL withTime = ParsePlayTime(time, &seconds, &hundredths);
  SetRequestTime(seconds, hundredths);
  RefreshModelCode();
  LONG requested = 0;
  LONG deviceControl = 1;
  BOOL playUrlSet = FALSE;
  {
    CAutoLock guard(&m_state->settingsLock);
    requested = m_state->settings.requestRate;
    deviceControl = m_state->settings.deviceControl;
    playUrlSet = !m_state->settings.playUrl[withTime ? 0 : 1].IsEmpty();
  }
  BOOL held = FALSE;
  if ((mode == kModeIdle || mode == kModeStopped) && HostFedQueueEmpty()) {
    HRESULT hr = SendPlayStart(withTime);
    if (hr != S_OK) return hr;
    if (requested != 0 && playUrlSet) {
      hr = HoldCurrentPicture(mode);
      if (hr != S_OK) return hr;
      held = TRUE;
    }
    if (requested != 0) {
      hr = RequestPlayRate();
      if (hr != S_OK) return hr;
    }
  }
  const HRESULT directed = SendDirectionRequests(mode);
  if (directed != S_OK) return directed;
  const LONG previous = m_state->startKind;
  LONG startKind = withTime ? 3 : 2;
  if (previous == 5 || ((previous == 3 || previous == 4) && (deviceControl == 0 || held))) startKind = 4;
  if (!HostFedQueueEmpty()) startKind = m_state->requestStartSeconds != 0 ? 3 : 2;
  m_state->startKind = startKind;
  RememberSpeedAndDirection();
  if (held) {
    m_state->streamMode = kModePlaying;
    m_state->threadCommand = 1;
    SetEvent(m_state->startEvent);
    ResetEvent(m_state->stopEvent);
  } else if (HandOverAndWait(1, kModePlaying) != S_OK) {
    return S_FALSE;
  }
  OnPlaybackStarted();
  m_state->commandResult = 0;
  return S_OK;
}

HRESULT CJpegHttpReceiverFilter::RecorderSeekRecorded(char* time) {
  m_seekMark = 1;
  m_seekDone = 0;
  const LONG mode = m_state->streamMode;
  if (mode == kModeLive || m_state->codecWord != 0) return S_FALSE;
  if (mode == kModePlaying) return S_OK;
  DWORD seconds = 0;
  DWORD hundredths = 0;
  const BOOL withTime = ParsePlayTime(time, &seconds, &hundredths);
  SetRequestTime(seconds, hundredths);
  RefreshModelCode();
  if ((mode == kModeIdle || mode == kModeStopped) && HostFedQueueEmpty()) {
    const HRESULT sent = SendPlayStart(withTime);
    if (sent != S_OK) return sent;
  }
  RememberSpeedAndDirection();
  if (HandOverAndWait(6, kModeOneShot) != S_OK) return S_FALSE;
  OnPlaybackStarted();
  m_state->commandResult = 0;
  return S_OK;
}
