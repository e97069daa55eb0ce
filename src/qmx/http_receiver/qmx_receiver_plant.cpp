/*
 * Turns what the play commands ask for into HTTP requests, event signals and waits on the shared
 * block. A table gives each request its URL, its parameters and how often it is tried. Settings
 * are read under settingsLock and the delivered header under infoLock, each held only for the
 * copy. Signal and WaitForAcknowledgement work as a pair around ackEvent: the first clears an old
 * answer before waking the thread, the second clears the answer it waited for.
 */
#include "qmx/http_receiver/qmx_receiver_plant.h"

#include "qmx/http_receiver/qmx_receiver_shared.h"

namespace {

// kRetried keeps the configured retry count, kOnce sets it to 0, and kQuick puts the settings
// through QuickRequestSettings.
enum class Attempts { kRetried, kOnce, kQuick };

struct RequestRow {
  QmxCommandRequest request;
  QmxUrl url;
  DWORD parts;
  BOOL playRequest;  // left unsent while SendPlayRequests is 0
  Attempts attempts;
};

constexpr DWORD kUid = kQmxUidPart;
constexpr DWORD kUidTime = kQmxUidPart | kQmxTimePart;

// Each QmxCommandRequest value has its row here. A new value needs one too, since RowOf falls back
// to the first row, which is live start.
const RequestRow kRows[] = {
    {QmxCommandRequest::kLiveStart, kQmxLiveStartUrl, kUidTime, FALSE, Attempts::kRetried},
    {QmxCommandRequest::kLiveStop, kQmxLiveStopUrl, kUid, FALSE, Attempts::kQuick},
    {QmxCommandRequest::kPlayFromTime, kQmxPlayFromTimeUrl, kUidTime, TRUE, Attempts::kRetried},
    {QmxCommandRequest::kPlay, kQmxPlayUrl, kUid, TRUE, Attempts::kRetried},
    {QmxCommandRequest::kForward, kQmxForwardUrl, kUidTime, TRUE, Attempts::kRetried},
    {QmxCommandRequest::kReverse, kQmxReverseUrl, kUidTime, TRUE, Attempts::kRetried},
    {QmxCommandRequest::kFastForward, kQmxFastForwardUrl, kUidTime, TRUE, Attempts::kRetried},
    {QmxCommandRequest::kFastReverse, kQmxFastReverseUrl, kUidTime, TRUE, Attempts::kRetried},
    {QmxCommandRequest::kPlayStop, kQmxPlayStopUrl, kUid, TRUE, Attempts::kRetried},
    {QmxCommandRequest::kStepForward, kQmxStepForwardUrl, kUidTime, TRUE, Attempts::kRetried},
    {QmxCommandRequest::kStepBackward, kQmxStepBackwardUrl, kUidTime, TRUE, Attempts::kRetried},
    {QmxCommandRequest::kStepForwardByTime, kQmxStepForwardByTimeUrl, kUidTime, TRUE, Attempts::kRetried},
    {QmxCommandRequest::kStepBackwardByTime, kQmxStepBackwardByTimeUrl, kUidTime, TRUE, Attempts::kRetried},
    {QmxCommandRequest::kLogout, kQmxLogoutUrl, kUid, FALSE, Attempts::kOnce},
};

const RequestRow& RowOf(QmxCommandRequest request) {
  for (const RequestRow& row : kRows) {
    if (row.request == request) return row;
  }
  return kRows[0];
}

}  // namespace

QmxRequestOutcome CQmxReceiverPlant::Request(QmxCommandRequest request, const QmxPlayTime& time) {
  const RequestRow& row = RowOf(request);
  CString url;
  LONG sendPlayRequests = 1;
  {
    // The lock covers only these copies and is released before Send, whose retries could otherwise
    // block every reader of the settings for minutes.
    CAutoLock guard(&m_shared.settingsLock);
    url = m_shared.settings.urls[row.url];
    sendPlayRequests = m_shared.settings.sendPlayRequests;
  }
  // Only the value 1 lets play requests out. One held back counts as done, so the command carries
  // on as if it had been answered. Live start, live stop and logout ignore this switch.
  if (url.IsEmpty() || (row.playRequest && sendPlayRequests != 1)) return QmxRequestOutcome::kDone;
  SessionRequestSettings settings = m_shared.RequestSettings(time);
  if (row.attempts == Attempts::kQuick) settings = QuickRequestSettings(settings);
  if (row.attempts == Attempts::kOnce) settings.retryCount = 0;
  // Send needs somewhere to put the answer, but only its success or failure is passed on.
  CommandAnswer answer;
  return m_shared.commands.Send(url, settings, row.parts, &answer) ? QmxRequestOutcome::kDone
                                                                    : QmxRequestOutcome::kUsedUp;
}

BOOL CQmxReceiverPlant::HasUid() {
  CAutoLock guard(&m_shared.settingsLock);
  return !m_shared.settings.uid.IsEmpty();
}

BOOL CQmxReceiverPlant::HasLiveStopUrl() { return !m_shared.Url(kQmxLiveStopUrl).IsEmpty(); }

BOOL CQmxReceiverPlant::HasLogoutUrl() { return !m_shared.Url(kQmxLogoutUrl).IsEmpty(); }

BOOL CQmxReceiverPlant::HasLoginUrl() {
  // Both URLs are looked at under one lock, so the result reflects a single state of the settings.
  CAutoLock guard(&m_shared.settingsLock);
  return !m_shared.settings.urls[kQmxLoginUrl].IsEmpty() || !m_shared.settings.urls[kQmxAuthUrl].IsEmpty();
}

// Stream URLs built after this carry no UID parameter; the one already in the stream client stays
// until the next start or step.
void CQmxReceiverPlant::ClearUid() {
  CAutoLock guard(&m_shared.settingsLock);
  m_shared.settings.uid.Empty();
}

LONG CQmxReceiverPlant::PlayDirection() {
  CAutoLock guard(&m_shared.settingsLock);
  return m_shared.settings.playDirection;
}

LONG CQmxReceiverPlant::PlaySpeed() {
  CAutoLock guard(&m_shared.settingsLock);
  return m_shared.settings.playSpeed;
}

LONG CQmxReceiverPlant::QueuedFrames() { return m_shared.frames.NumOfData(); }

void CQmxReceiverPlant::FlushQueue() { m_shared.FlushFrames(); }

void CQmxReceiverPlant::ArmDeliveryTimer(LONGLONG milliseconds) { m_shared.ArmDeliveryTimer(milliseconds); }

void CQmxReceiverPlant::Signal(QmxThreadEvent event) {
  HANDLE handle = m_shared.startEvent;
  switch (event) {
    case QmxThreadEvent::kStart:
      break;
    case QmxThreadEvent::kStep:
      handle = m_shared.stepEvent;
      break;
    case QmxThreadEvent::kPause:
      handle = m_shared.pauseEvent;
      break;
    case QmxThreadEvent::kStop:
      handle = m_shared.stopEvent;
      break;
  }
  // An acknowledgement left over from a wait that ended by its time-out is no answer to this.
  if (event != QmxThreadEvent::kStart) ResetEvent(m_shared.ackEvent);
  SetEvent(handle);
}

void CQmxReceiverPlant::WaitForAcknowledgement() {
  // The result of the wait is not looked at, so the caller goes on the same way after an answer
  // and after a time-out.
  WaitForSingleObject(m_shared.ackEvent, kCommandWaitMs);
  ResetEvent(m_shared.ackEvent);
}

// Has to run before the frame is let through; run later, it could erase the very signal
// WaitForDelivery is to wait for.
void CQmxReceiverPlant::ExpectDelivery() { ResetEvent(m_shared.deliveryEvent); }

void CQmxReceiverPlant::WaitForDelivery() {
  WaitForSingleObject(m_shared.deliveryEvent, kCommandWaitMs);
  ResetEvent(m_shared.deliveryEvent);
}

// Called from a command's thread to cut the transfer the receive thread may be in; that thread
// clears the abort before its next wait.
void CQmxReceiverPlant::AbortStreamTransfer() { AbortHttpRequest(&m_shared.streamClient); }

void CQmxReceiverPlant::AbortCommandTransfer() { AbortHttpRequest(&m_shared.commandClient); }

// Reads the header of the frame last delivered, not last received, since later frames may still be
// queued. One lock around all four values keeps them from the same frame.
QmxShownPicture CQmxReceiverPlant::ShownPicture() {
  CAutoLock guard(&m_shared.infoLock);
  const QmxHeaderCopy& copy = m_shared.delivered;
  return QmxShownPicture{copy.FirstPictureTime(), copy.PictureCount(), copy.PictureRate(), copy.FirstPictureNumber()};
}
