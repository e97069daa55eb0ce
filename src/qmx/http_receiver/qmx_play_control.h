// The play-state machine of the QMX HTTP receiver: the commands that start and stop live view
// and playback, pause, step, resume and log out, told as what they ask of the rest of the
// filter (a plant: requests, the receive thread's events and acknowledgement, the frame
// queue, the delivery timer and event, the shown frame's header) and which play state and
// thread command they leave. No HTTP and no threads here.
//
// Each command sends its request first, outside any lock (a request with its retries can take
// minutes); then its hand-over to the receive thread (thread command, play state, event, the
// wait for the acknowledgement) runs under one command lock, so that two host threads that
// command at once hand over one after the other.
#pragma once

#include <streams.h>

#include <atomic>

#include "qmx/http_receiver/qmx_play_words.h"

// The requests of the commands.
enum class QmxCommandRequest {
  kLiveStart,
  kLiveStop,  // the quick form: one attempt, 1 s time-out
  kPlayFromTime,
  kPlay,
  kForward,
  kReverse,
  kFastForward,
  kFastReverse,
  kPlayStop,
  kStepForward,
  kStepBackward,
  kStepForwardByTime,
  kStepBackwardByTime,
  kLogout,  // one attempt
};

enum class QmxRequestOutcome {
  kDone,     // sent and answered, or not to be sent (its URL is not set, play requests off)
  kUsedUp,   // every attempt failed
};

// The events of the receive thread the commands signal.
enum class QmxThreadEvent { kStart, kStep, kPause, kStop };

// The time the next request's TIMEF carries: seconds of the recorder's wall clock counted as if
// UTC (0: now) and a fraction of 0 to 999.
struct QmxPlayTime {
  DWORD seconds = 0;
  DWORD fraction = 0;
};

// The first picture of the frame last delivered, as the steps count from it.
struct QmxShownPicture {
  DWORD time = 0;       // first picture time
  DWORD count = 0;      // picture count N
  DWORD rate = 0;       // pictures per second x 1,000,000
  DWORD fraction = 0;   // the first entry's picture-number byte
};

class IQmxPlayPlant {
 public:
  virtual QmxRequestOutcome Request(QmxCommandRequest request, const QmxPlayTime& time) = 0;
  virtual BOOL HasUid() = 0;
  virtual BOOL HasLiveStopUrl() = 0;
  virtual BOOL HasLogoutUrl() = 0;
  // The login page or the credential login URL is set.
  virtual BOOL HasLoginUrl() = 0;
  virtual void ClearUid() = 0;
  virtual LONG PlayDirection() = 0;
  virtual LONG PlaySpeed() = 0;
  virtual LONG QueuedFrames() = 0;
  virtual void FlushQueue() = 0;
  virtual void ArmDeliveryTimer(LONGLONG milliseconds) = 0;
  virtual void Signal(QmxThreadEvent event) = 0;
  // Forgets a delivery signal left from an earlier wait, before a Resume lets a frame through.
  virtual void ExpectDelivery() = 0;
  // The waits end after 10 s whatever happened.
  virtual void WaitForAcknowledgement() = 0;
  virtual void WaitForDelivery() = 0;
  virtual void AbortStreamTransfer() = 0;
  virtual void AbortCommandTransfer() = 0;
  virtual QmxShownPicture ShownPicture() = 0;

 protected:
  ~IQmxPlayPlant() = default;
};

class CQmxPlayControl {
 public:
  CQmxPlayControl(QmxPlayWords& words, IQmxPlayPlant& plant) : m_words(words), m_plant(plant) {}
  CQmxPlayControl(const CQmxPlayControl&) = delete;
  CQmxPlayControl& operator=(const CQmxPlayControl&) = delete;

  HRESULT StartLive();
  HRESULT StopLive();
  // `timeGiven`: the host's text was read (`time` holds it); otherwise a play without a time.
  HRESULT Play(BOOL timeGiven, const QmxPlayTime& time);
  HRESULT StopPlay();
  HRESULT Pause();
  HRESULT Step(BOOL forward);
  HRESULT StepByTime(BOOL forward);
  HRESULT Resume();
  HRESULT Logout();
  // put_PlayTime: the play time becomes `time` (the caller also sets the shown picture's time).
  void SetPlayTime(const QmxPlayTime& time);

  QmxPlayTime PlayTime() const;
  LONG State() const { return m_words.playState; }

  static constexpr LONG kNormalSpeed = 1;

 private:
  // The hand-over of a command to the receive thread, under the command lock.
  void HandOver(LONG command, LONG state, QmxThreadEvent event);
  void HandOverAndWait(LONG command, LONG state, QmxThreadEvent event);
  void StopThread();
  // Stops the thread and cuts the stream transfer it may be in.
  void CutTransferAndStopThread();
  BOOL UsedUp(QmxCommandRequest request);

  QmxPlayWords& m_words;
  IQmxPlayPlant& m_plant;
  CCritSec m_commandLock;
  // Seconds in the high 32 bits, the fraction in the low: one atomic word, so that a request
  // never carries the seconds of one command and the fraction of another.
  std::atomic<ULONGLONG> m_playTime{0};
};
