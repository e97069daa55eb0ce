#include "qmx/http_receiver/qmx_play_control.h"

namespace {

ULONGLONG PackTime(const QmxPlayTime& time) {
  return (static_cast<ULONGLONG>(time.seconds) << 32) | time.fraction;
}

// One picture forward, or the frame's pictures back, in whole seconds and never 0: the
// rate is pictures per second x 1,000,000.
DWORD StepSeconds(const QmxShownPicture& shown, BOOL forward) {
  if (shown.rate == 0) return 1;
  const ULONGLONG span = forward ? 1000000ull : static_cast<ULONGLONG>(shown.count) * 1000000ull;
  const ULONGLONG seconds = span / shown.rate;
  return seconds == 0 ? 1 : static_cast<DWORD>(seconds);
}

}  // namespace

QmxPlayTime CQmxPlayControl::PlayTime() const {
  const ULONGLONG packed = m_playTime;
  return QmxPlayTime{static_cast<DWORD>(packed >> 32), static_cast<DWORD>(packed & 0xFFFFFFFFu)};
}

void CQmxPlayControl::SetPlayTime(const QmxPlayTime& time) { m_playTime = PackTime(time); }

BOOL CQmxPlayControl::UsedUp(QmxCommandRequest request) {
  return m_plant.Request(request, PlayTime()) == QmxRequestOutcome::kUsedUp;
}

void CQmxPlayControl::HandOver(LONG command, LONG state, QmxThreadEvent event) {
  CAutoLock guard(&m_commandLock);
  m_words.threadCommand = command;
  m_words.playState = state;
  m_plant.Signal(event);
}

void CQmxPlayControl::HandOverAndWait(LONG command, LONG state, QmxThreadEvent event) {
  CAutoLock guard(&m_commandLock);
  m_words.threadCommand = command;
  m_words.playState = state;
  m_plant.Signal(event);
  m_plant.WaitForAcknowledgement();
}

void CQmxPlayControl::StopThread() { HandOverAndWait(kQmxCommandStop, kQmxStateStopped, QmxThreadEvent::kStop); }

// The stop is handed over before the stream transfer is cut: cut first, the thread could begin
// its next turn (which clears the abort) before it saw the stop, and sit in a new request to a
// stalled recorder for the whole time-out.
void CQmxPlayControl::CutTransferAndStopThread() {
  CAutoLock guard(&m_commandLock);
  HandOver(kQmxCommandStop, kQmxStateStopped, QmxThreadEvent::kStop);
  m_plant.AbortStreamTransfer();
  m_plant.WaitForAcknowledgement();
}

HRESULT CQmxPlayControl::StartLive() {
  m_plant.FlushQueue();
  SetPlayTime(QmxPlayTime{});
  const LONG state = m_words.playState;
  if (state == kQmxStatePlaying || state == kQmxStatePaused) return S_FALSE;
  if (UsedUp(QmxCommandRequest::kLiveStart)) return S_FALSE;
  {
    CAutoLock guard(&m_commandLock);
    HandOver(kQmxCommandRun, kQmxStateLive, QmxThreadEvent::kStart);
    m_plant.ArmDeliveryTimer(0);
  }
  return S_OK;
}

HRESULT CQmxPlayControl::StopLive() {
  const LONG state = m_words.playState;
  if (state == kQmxStatePlaying || state == kQmxStatePaused) return S_FALSE;
  m_plant.ArmDeliveryTimer(0);
  if (state != kQmxStateStopped) StopThread();
  if (m_plant.HasUid() && m_plant.HasLiveStopUrl()) {
    // A request of the command client still in progress (a keep-alive, say) is cut, so that
    // the stop goes out at once; its outcome does not matter.
    m_plant.AbortCommandTransfer();
    m_plant.Request(QmxCommandRequest::kLiveStop, PlayTime());
  }
  return S_OK;
}

HRESULT CQmxPlayControl::Play(BOOL timeGiven, const QmxPlayTime& time) {
  if (m_words.playState == kQmxStateLive) return S_FALSE;
  SetPlayTime(timeGiven ? time : QmxPlayTime{});
  const LONG state = m_words.playState;
  const LONG speed = m_plant.PlaySpeed();
  if (state == kQmxStateIdle || state == kQmxStateStopped) {
    if (timeGiven) {
      // A start from a time only at normal speed: the fast URLs carry no time.
      if (speed == kNormalSpeed && UsedUp(QmxCommandRequest::kPlayFromTime)) return S_FALSE;
    } else if (UsedUp(QmxCommandRequest::kPlay)) {
      return S_FALSE;
    }
  } else if (!m_words.stepFlag) {
    const LONG direction = m_plant.PlayDirection();
    if (direction == 1 || direction == 2) {
      const BOOL normal = speed == kNormalSpeed;
      const QmxCommandRequest request = direction == 1 ? (normal ? QmxCommandRequest::kForward : QmxCommandRequest::kFastForward)
                                                       : (normal ? QmxCommandRequest::kReverse : QmxCommandRequest::kFastReverse);
      if (UsedUp(request)) return normal ? S_FALSE : E_FAIL;
    }
  }
  {
    CAutoLock guard(&m_commandLock);
    HandOver(kQmxCommandRun, kQmxStatePlaying, QmxThreadEvent::kStart);
    m_plant.ArmDeliveryTimer(0);
    m_words.stepFlag = FALSE;
  }
  return S_OK;
}

HRESULT CQmxPlayControl::StopPlay() {
  m_plant.ArmDeliveryTimer(0);
  const LONG state = m_words.playState;
  if (state == kQmxStateLive) return S_FALSE;
  if (state == kQmxStateStopped) return S_OK;
  CutTransferAndStopThread();
  if (!m_plant.HasUid()) return S_OK;
  if (UsedUp(QmxCommandRequest::kPlayStop)) return S_FALSE;
  m_words.stepFlag = FALSE;
  return S_OK;
}

HRESULT CQmxPlayControl::Pause() {
  m_plant.ArmDeliveryTimer(0);
  const LONG state = m_words.playState;
  if (state == kQmxStateLive) return S_FALSE;
  if (state == kQmxStatePaused) return S_OK;
  HandOverAndWait(kQmxCommandPause, kQmxStatePaused, QmxThreadEvent::kPause);
  return S_OK;
}

HRESULT CQmxPlayControl::Step(BOOL forward) {
  if (m_words.playState == kQmxStateLive) return S_FALSE;
  if (m_words.playState != kQmxStatePaused) Pause();
  const LONG command = forward ? kQmxCommandStepForward : kQmxCommandStepBackward;
  if (m_plant.QueuedFrames() >= 1) {
    // The next Resume delivers a frame that is already here.
    CAutoLock guard(&m_commandLock);
    m_words.threadCommand = command;
    return S_OK;
  }
  const QmxShownPicture shown = m_plant.ShownPicture();
  SetPlayTime(QmxPlayTime{shown.time, shown.fraction});
  if (UsedUp(forward ? QmxCommandRequest::kStepForward : QmxCommandRequest::kStepBackward)) return S_FALSE;
  CAutoLock guard(&m_commandLock);
  m_words.threadCommand = command;
  m_plant.Signal(QmxThreadEvent::kStep);
  m_plant.WaitForAcknowledgement();
  m_words.threadCommand = command;
  return S_OK;
}

HRESULT CQmxPlayControl::StepByTime(BOOL forward) {
  if (m_words.playState == kQmxStateLive) return S_FALSE;
  const QmxShownPicture shown = m_plant.ShownPicture();
  const DWORD step = StepSeconds(shown, forward);
  SetPlayTime(QmxPlayTime{forward ? shown.time + step : shown.time - step, shown.fraction});
  if (UsedUp(forward ? QmxCommandRequest::kStepForwardByTime : QmxCommandRequest::kStepBackwardByTime)) return S_FALSE;
  CAutoLock guard(&m_commandLock);
  HandOverAndWait(forward ? kQmxCommandStepForward : kQmxCommandStepBackward, kQmxStateStepping, QmxThreadEvent::kStep);
  m_words.stepFlag = TRUE;
  return S_OK;
}

HRESULT CQmxPlayControl::Resume() {
  if (m_words.playState == kQmxStateLive) return S_FALSE;
  m_plant.ArmDeliveryTimer(0);
  CAutoLock guard(&m_commandLock);
  const LONG command = m_words.threadCommand;
  if (command == kQmxCommandStepForward || command == kQmxCommandStepBackward) {
    if (m_plant.QueuedFrames() == 0) return S_OK;
    const LONG previous = m_words.playState;
    m_plant.ExpectDelivery();
    m_words.resumeTicket = TRUE;
    m_words.playState = kQmxStateResumePending;
    m_plant.ArmDeliveryTimer(0);
    m_plant.WaitForDelivery();
    m_words.playState = previous;
    m_words.resumeTicket = FALSE;
    m_words.stepFlag = FALSE;
    return S_OK;
  }
  if (command == kQmxCommandPause) HandOver(kQmxCommandRun, kQmxStatePlaying, QmxThreadEvent::kStart);
  m_words.stepFlag = FALSE;
  return S_OK;
}

HRESULT CQmxPlayControl::Logout() {
  if (m_words.playState != kQmxStateStopped) CutTransferAndStopThread();
  if (!m_plant.HasLogoutUrl()) {
    m_plant.ClearUid();
    return S_OK;
  }
  if (!m_plant.HasUid()) return S_OK;
  if (UsedUp(QmxCommandRequest::kLogout)) return E_FAIL;
  if (m_plant.HasLoginUrl()) m_plant.ClearUid();
  return S_OK;
}
