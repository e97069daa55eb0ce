// The receive thread's delivery: the playback wait and phase, queueing the picture with its
// time for the pin, the host's first-frame notice and start offset, the carry-over of the
// bytes behind a picture, and the pacing of the next playback request.
#include <cstdlib>
#include <cstring>

#include "jpeg/http_receiver/stream/jpeg_receive_thread.h"
#include "jpeg/http_receiver/stream/marker_picture.h"
#include "jpeg/http_receiver/stream/playback_wait.h"
#include "lumora/jpeg_http_receiver.h"

namespace {

// |a - b| in hundredths of a second.
LONGLONG HundredthsBetween(DWORD aSeconds, DWORD aHundredths, DWORD bSeconds, DWORD bHundredths) {
  // Widened before multiplying, because seconds * 100 would overflow 32 bits. 10 s 50 against 12 s
  // 0 is 1050 against 1200, so 150.
  const LONGLONG a = static_cast<LONGLONG>(aSeconds) * 100 + aHundredths;
  const LONGLONG b = static_cast<LONGLONG>(bSeconds) * 100 + bHundredths;
  return std::llabs(a - b);
}

// Runs 1 to 999 and then back to 1; a value outside that range also restarts at 1. 0 never comes
// out, which leaves it to the marker picture.
DWORD NextFrameCounter(LONG counter) { return counter >= 1 && counter < 999 ? static_cast<DWORD>(counter) + 1 : 1; }

}  // namespace

// tag9 counts tenths of a picture per second: 250 gives 10000 / 250 = 40 ms. 0 would divide by
// zero and counts as one picture a second.
LONG CJpegReceiveThread::FrameRateWait() const {
  const JpegFrameHeader header = CurrentHeader();
  return header.tag9 == 0 ? 1000 : 10000 / header.tag9;
}

// Gives the wait in milliseconds before the next playback request. The phase set by Idle or
// DecidePhase selects what is measured: the distance to the last picture, the distance to the
// request start, or the device's frame rate.
LONG CJpegReceiveThread::ComputeWait() {
  const LONG mode = m_state.streamMode;
  if (mode == kModeLive || mode == kModeOneShot) return 0;
  if (mode == kModeStepping) {
    // The exchange clears the flag as it reads it, so one shown end brings one message, however
    // many pictures follow.
    if (m_state.endShown.exchange(0) != 0) m_state.Notify(WM_JPEGHTTP_NOTIFY, kJpegHttpPlaybackContinues, 0);
    return 0;
  }
  const JpegFrameHeader current = CurrentHeader();
  const DWORD startSeconds = m_state.requestStartSeconds;
  const DWORD startHundredths = m_state.requestStartHundredths;
  const LONG divisor = m_state.speedDivisor;
  const LONG multiplier = m_state.speedMultiplier;
  const LONGLONG toLast = HundredthsBetween(current.seconds, current.hundredths, m_lastSeconds, m_lastHundredths);
  const LONGLONG toStart = HundredthsBetween(current.seconds, current.hundredths, startSeconds, startHundredths);
  LONG wait = 0;
  switch (m_state.phase) {
    case 1:
      // m_lastSeconds of 0 means that no last picture time is kept. The request start is then the
      // reference only in the first round after a start, while m_savedKey is still 0.
      if (m_lastSeconds != 0) {
        wait = PacedWaitMs(toLast, divisor, multiplier);
      } else if (m_savedKey != 0 || startSeconds == 0) {
        wait = FrameRateWait();
      } else {
        wait = PacedWaitMs(toStart, divisor, multiplier);
      }
      break;
    // Without a request time (a playback asked for without one) there is no distance to pace
    // by: the device's frame rate paces, as in phase 1.
    case 4: wait = startSeconds == 0 ? FrameRateWait() : PacedWaitMs(toStart, divisor, multiplier); break;
    case 5:
      wait = startSeconds == 0 ? FrameRateWait() : PacedWaitMs(toStart, divisor, 1);
      // Clearing the key makes this round count as the first after a start, both for the test
      // below the switch and later in DecidePhase and PaceNextRequest.
      m_savedKey = 0;
      break;
    case 6: wait = FrameRateWait(); break;
    default: wait = 0; break;
  }
  // For start kind 2 the first round is paced by the frame rate, whatever the phase worked out
  // above.
  if (m_savedKey == 0 && m_state.startKind == 2) wait = FrameRateWait();
  return wait;
}

void CJpegReceiveThread::PostMarkerTags(const JpegFrameHeader&) {
  if (m_analyzer->IsBlobCarried(0)) m_state.Notify(WM_JPEGHTTP_NOTIFY, kJpegHttpMarkerTag14, 0);
  if (m_analyzer->IsBlobCarried(1)) m_state.Notify(WM_JPEGHTTP_NOTIFY, kJpegHttpMarkerTag15, 0);
}

// Chooses between showing the picture now (phase 1) and holding it back (phase 2) with the marker
// picture queued in its place. A held picture comes back when the pacing timer fires: Idle clears
// nextRequest and turns phase 2 into 6, Connect goes straight to Deliver, and the key saved by
// PaceNextRequest now matches, so phase 1 is chosen here and the picture is queued.
void CJpegReceiveThread::DecidePhase(LONG wait) {
  const LONG mode = m_state.streamMode;
  if (mode == kModeLive || mode == kModeOneShot) return;  // no request pacing in these modes
  const JpegFrameHeader current = CurrentHeader();
  LONGLONG distance = PictureTimeMs(current) - (static_cast<LONGLONG>(m_state.requestStartSeconds) * 1000 +
                                                static_cast<LONGLONG>(m_state.requestStartHundredths) * 10);
  LONG lag = 0;
  {
    CAutoLock guard(&m_state.settingsLock);
    lag = m_state.settings.lagThreshold;
    // Playing backwards flips the sign, so that a positive distance means further along in the
    // play direction. A picture 2 s before the request start gives -2000 forwards and 2000
    // backwards.
    if (m_state.settings.playDirection == 2) distance = -distance;
  }
  if (current.tag11 == m_savedKey || wait <= lag) {
    if (distance <= 0 || m_state.nextRequest == 0) {
      m_state.phase = 1;
      m_state.nextRequest = 0;
    } else {
      QueueMarkerPicture();
      m_state.phase = 2;
      m_state.nextRequest = 1;
    }
    return;
  }
  QueueMarkerPicture();
  PostMarkerTags(current);
  m_state.nextRequest = 1;
  m_state.phase = 2;
}

// TakeBlob passes ownership of each part to this method, which frees it after both sink calls, or
// at once when there is no sink. The pointer is valid for the sink only during the calls.
void CJpegReceiveThread::HandExtraDataToSink(DWORD counter) {
  IExtDataSink* sink = m_state.tagSink;
  for (int i = 0; i < 4; ++i) {
    BYTE* part = nullptr;
    DWORD length = 0;
    if (!m_analyzer->TakeBlob(i, &part, &length)) continue;
    if (sink != nullptr) {
      sink->OnDataBlockByTime(part, static_cast<LONG>(counter), static_cast<LONG>(length));
      sink->OnDataBlockByCounter(part, static_cast<LONG>(counter), static_cast<LONG>(length));
    }
    delete[] part;
  }
}

// TRUE means that the picture is to be dropped. With a span of 500 and a first picture at 10000
// ms, that picture and those up to 10500 are dropped; one at 10501 passes and sets skipDone, which
// ends the skipping.
BOOL CJpegReceiveThread::SkipForStartOffset(LONGLONG timeMs) {
  LONG enabled = 0;
  LONG span = 0;
  {
    CAutoLock guard(&m_state.settingsLock);
    enabled = m_state.settings.firstFrameNotify;
    span = m_state.settings.startOffset;
  }
  // The enabled test comes first, so the once-only flag is not used up while the host has the
  // notice switched off.
  if (enabled == 1 && m_state.firstFrameSent.exchange(1) == 0) {
    IFilterNotify* sink = m_state.eventSink;
    if (sink != nullptr) sink->Notify(200, 1, 0, m_state.eventCookie);
  }
  if (enabled != 1 || span == 0 || m_state.skipDone != 0) return FALSE;
  if (m_firstPictureMs < 0) {
    m_firstPictureMs = timeMs;
    return TRUE;
  }
  if (timeMs - m_firstPictureMs <= span) return TRUE;
  m_state.skipDone = 1;
  return FALSE;
}

void CJpegReceiveThread::QueueCurrentPicture() {
  const JpegFrameHeader current = CurrentHeader();
  const LONGLONG timeMs = PictureTimeMs(current);
  const DWORD counter = NextFrameCounter(m_state.frameCounter);
  m_state.frameCounter = static_cast<LONG>(counter);
  // The counter has advanced and the extra data goes out before the start offset is checked, so a
  // dropped picture still uses up a number and its blobs still reach the sink.
  HandExtraDataToSink(counter);
  if (SkipForStartOffset(timeMs)) return;  // dropped: inside the host's start offset
  {
    CAutoLock guard(&m_state.lastPictureLock);
    m_state.lastTagBlock.assign(m_analyzer->TagBlock(), m_analyzer->TagBlock() + m_analyzer->TagBlockLength());
  }
  m_state.CountPictureForRate();
  if (!m_state.QueuePicture(m_analyzer->Picture(), m_analyzer->PictureLength(), timeMs, counter)) {
    m_state.receiveResult = kReceiveBufferFault;
  }
}

// Stamped with the current header's time, so it takes the place of the picture held back.
void CJpegReceiveThread::QueueMarkerPicture() {
  const LONGLONG timeMs = PictureTimeMs(CurrentHeader());
  m_state.QueuePicture(MarkerPicture(), MarkerPictureLength(), timeMs, 0);
}

void CJpegReceiveThread::Deliver() {
  if (m_analyzer->PictureLength() != 0) {
    const LONG wait = ComputeWait();
    // Kept for PaceNextRequest, which takes the time already spent off it once the round closes.
    m_wait = wait;
    DecidePhase(wait);
    const LONG mode = m_state.streamMode;
    const JpegFrameHeader current = CurrentHeader();
    // Outside live and one-shot mode a picture is queued only with tag12 at 1 and phase other than
    // 2, so DecidePhase has to run first.
    if ((m_state.phase != 2 && current.tag12 == 1) || mode == kModeLive || mode == kModeOneShot) {
      QueueCurrentPicture();
    }
  }
  FinishDelivery();
}

void CJpegReceiveThread::FinishDelivery() {
  // Turn cleared this before calling Deliver; setting it again spares the next read or delivery
  // turn its one-millisecond sleep.
  m_streaming = TRUE;
  if (RoundEndsBehindPicture() || m_stopFlag) {
    // The flag is also the ordinary way to end a round: Close looks at it to reconnect a live
    // stream, signal a step or pace the next playback request.
    m_errorFlag = TRUE;
    m_state.threadState = kThreadClose;
    return;
  }
  // A further complete picture among the bytes behind this one is delivered next, before
  // anything more is read.
  const DWORD handled = m_analyzer->PictureLength();
  const DWORD left = m_write - m_start;
  m_roundBytes = 0;
  if (left != 0 && left != handled) {
    // A fresh run, because the bytes at m_start lie behind the finished picture and must not
    // continue its analysis.
    if (RunAnalyzer(TRUE) == 1) {
      TakePictureBytes();
      if (RoundEndsBehindPicture()) {
        m_errorFlag = TRUE;
        m_state.threadState = kThreadClose;
      }
      return;  // stays in 1005 for the picture just found
    }
    if (m_analyzer->LastOutcome() == CJpegStreamAnalyze::Outcome::kDropped) m_start = m_write = 0;
  }
  m_state.threadState = kThreadRead;
}

JpegFrameHeader CJpegReceiveThread::AtRequestStart(JpegFrameHeader header) const {
  header.seconds = m_state.requestStartSeconds;
  header.hundredths = static_cast<WORD>(m_state.requestStartHundredths.load());
  return header;
}

// The picture time goes back to where the request began: the last header is the current one
// carrying the request start time, and no last picture time is kept.
void CJpegReceiveThread::ReturnToRequestStart(const JpegFrameHeader& current) {
  SetShownRecord(AtRequestStart(current));
  m_lastSeconds = 0;
  m_lastHundredths = 0;
}

// The shown record goes back to the request start on every call, but the sink calls, the message
// and the long pause come only once until endShown is cleared, and only with a notify window set.
void CJpegReceiveThread::ShowEndOfRecording(const JpegFrameHeader& current) {
  ReturnToRequestStart(current);
  HWND window = nullptr;
  {
    CAutoLock guard(&m_state.settingsLock);
    window = m_state.settings.notifyWindow;
  }
  if (m_state.endShown != 0 || window == nullptr) return;
  m_state.endShown = 1;
  IExtDataSink* sink = m_state.tagSink;
  const WORD tags[3] = {kTagBlob14, kTagBlob15, kTagBlob32};
  const int indexes[3] = {0, 1, 3};
  for (int i = 0; i < 3; ++i) {
    if (sink == nullptr || !m_analyzer->IsBlobCarried(indexes[i])) continue;
    // The end is passed on as a null block of length 0, with the tag in the argument that
    // otherwise carries the picture counter.
    sink->OnDataBlockByTime(nullptr, tags[i], 0);
    sink->OnDataBlockByCounter(nullptr, tags[i], 0);
  }
  if (m_state.endNotified.exchange(1) == 0) m_state.Notify(WM_JPEGHTTP_NOTIFY, kJpegHttpPlaybackEnded, 0);
  // Turn waits this long on the exit and stop events alone, so either still wakes the thread at
  // once.
  m_pause = 100000;
  m_wait = 100000;
}

// Called by Close after a playback round. It compares this picture with the last round's time and
// key, settles which record is shown, and arms the timer that sends Idle on to the next request.
void CJpegReceiveThread::PaceNextRequest() {
  const JpegFrameHeader current = CurrentHeader();
  LONG continuous = 0;
  LONG lag = 0;
  {
    CAutoLock guard(&m_state.settingsLock);
    continuous = m_state.settings.continuousPlay;
    lag = m_state.settings.lagThreshold;
  }
  const BOOL handOver = m_state.handOverKind != 0;
  if (current.seconds == 0 && m_analyzer->EndMarker() == CJpegStreamAnalyze::kEndMarker) {
    m_pause = 3000;
    m_wait = 3000;
  }
  if (m_lastSeconds != 0 && current.seconds == m_lastSeconds && current.hundredths == m_lastHundredths &&
      current.tag12 == 0 && continuous != 0 && !handOver && m_state.endNotified.exchange(1) == 0) {
    m_state.Notify(WM_JPEGHTTP_NOTIFY, kJpegHttpPlaybackEnded, 0);
  }
  const DWORD elapsed = timeGetTime() - m_connectionTick;
  LONG remaining = m_wait;
  if (m_connectionTick != 0) {
    const LONG rateTenths = current.tag9;
    // A wait of 200 ms with 50 ms spent since connecting leaves 150. When the round took longer
    // than its wait, one frame interval is used instead, or 33 ms if tag9 is 0 or above 300.
    remaining = m_wait >= static_cast<LONG>(elapsed) ? m_wait - static_cast<LONG>(elapsed)
                                                     : (rateTenths == 0 || rateTenths > 300 ? 33 : 10000 / rateTenths);
  }
  // Stored after the comparison above and before the branches below, some of which set the time
  // back to 0.
  m_lastSeconds = current.seconds;
  m_lastHundredths = current.hundredths;
  const LONG startKind = m_state.startKind;
  if (m_savedKey == 0 && current.tag12 == 0 && continuous != 0 && !handOver) {
    ShowEndOfRecording(current);
  } else if (m_savedKey == 0 && !(remaining < 0 || remaining <= lag || startKind == 2 || startKind == 5)) {
    ReturnToRequestStart(current);
    if (!handOver) m_state.endShown = 1;
    if (continuous != 0) {
      QueueMarkerPicture();
      m_state.Notify(WM_JPEGHTTP_NOTIFY, kJpegHttpBatchEndShown, 0);
      PostMarkerTags(current);
    }
  } else if (m_savedKey != 0 && m_savedKey != current.tag11 && startKind != 5) {
    // The key changed between rounds, so the old picture time is no reference: with it cleared and
    // a nonzero key saved below, phase 1 falls back to the frame rate.
    m_lastSeconds = 0;
    m_lastHundredths = 0;
    m_state.endShown = 1;
    if (continuous != 0) m_state.Notify(WM_JPEGHTTP_NOTIFY, kJpegHttpBatchEndShown, 0);
  } else {
    // While a picture is held back, the shown record carries the request start time instead of the
    // picture's own.
    SetShownRecord(m_state.nextRequest != 0 ? AtRequestStart(current) : current);
  }
  m_savedKey = current.tag11;
  const double factor = m_state.speedFactor;
  LARGE_INTEGER due;
  // 40 ms at a factor of 1 becomes -400000. The timer has no period, so it fires once and has to
  // be armed again each round.
  due.QuadPart = -static_cast<LONGLONG>(remaining * factor * 10000.0);  // relative, 100 ns units
  SetWaitableTimer(m_state.pacingTimer, &due, 0, nullptr, nullptr, FALSE);
}
