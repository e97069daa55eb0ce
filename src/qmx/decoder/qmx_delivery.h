// The QMX decoder's delivery: the picture queue that the intake fills, the worker thread that
// empties it one output sample per picture, paced by the pictures' durations, and the play
// control that pauses, resumes and single-steps it. What the worker touches lives in one
// reference-counted block that the filter and the worker share, so that a worker still caught
// in a downstream call when the filter goes away (it is left running after the bounded wait)
// finds everything it uses still there and ends at its next look at the exit event.
#pragma once

#include <streams.h>

#include <atomic>
#include <deque>

#include "common/queue_manage.h"
#include "qmx/decoder/qmx_delivery_schedule.h"
#include "qmx/decoder/qmx_play_order.h"

enum QmxStepState : LONG { kQmxStepRunning = 0, kQmxStepPending = 1, kQmxStepHalted = 2 };

class CQmxDelivery {
 public:
  // The pictures leave through `output`, which belongs to the filter and outlives every
  // delivery the worker starts while the filter exists.
  static CQmxDelivery* Create(CBaseOutputPin* output);
  void AddRef();
  void Release();

  // Starts the worker and waits (up to 10 s) until it runs: S_OK, E_FAIL when it runs already
  // or did not report, E_OUTOFMEMORY when the thread cannot be made.
  HRESULT StartWorker();
  // Asks the worker to end and waits up to `waitMs` for it: S_OK, or E_FAIL when it did not
  // run or is still running (it is then left to end by itself; nothing it uses is freed).
  HRESULT StopWorker(DWORD waitMs);

  // The decoder lock: the intake of a frame, the flush, the time query and the step methods'
  // turns take it (before the core's lock). The worker does not: frames that follow one another
  // without a pause would hold it nearly all the time, and pictures would wait behind the
  // decoding until the queue overflowed. It takes a picture under the queue's own lock and its
  // record under the record lock.
  CCritSec* Lock() { return &m_lock; }
  CQueueManage& Pictures() { return m_pictures; }
  // Appends the record of a queued core picture that had a picture rate (queue order).
  void AppendRecord(const QmxPictureRecord& record);
  // The picture delivered last (0 when none), and its time cleared.
  QmxPictureRecord CurrentPicture();
  void ClearCurrentTime();
  void ClearCurrentPicture();

  // Under the lock: every queued picture and record freed.
  void FlushPictures();
  // Delivery held back (the not-empty event down) or let go again.
  void Pause() { ResetEvent(m_pictures.GetEvent()); }
  void Resume();
  // One picture out, waiting up to 5 s for it: false when nothing was queued.
  bool StepOne();
  void Halt() { m_stepState = kQmxStepHalted; }
  // Step state running again (after Stop), waking a halted worker.
  void Run();
  LONG StepState() const { return m_stepState; }

 private:
  explicit CQmxDelivery(CBaseOutputPin* output);
  ~CQmxDelivery();

  static DWORD WINAPI WorkerThreadProc(LPVOID self);
  void DeliveryLoop();
  // 0 for the exit event, 1 for `other`, WAIT_TIMEOUT.
  DWORD WaitExitOr(HANDLE other, DWORD timeoutMs);
  bool TakePicture(BYTE** data, DWORD_PTR* duration, DWORD_PTR* size);
  void DeliverPicture(const BYTE* data, DWORD size);

  std::atomic<LONG> m_references{1};
  CBaseOutputPin* m_output;
  CCritSec m_lock;
  CQueueManage m_pictures;
  CCritSec m_recordLock;  // the records and the current picture; after the decoder lock
  std::deque<QmxPictureRecord> m_records;
  QmxPictureRecord m_current{};

  HANDLE m_thread = nullptr;
  HANDLE m_started = nullptr;   // auto-reset: the worker runs
  HANDLE m_exit = nullptr;      // auto-reset: the worker is to end
  HANDLE m_stepDone = nullptr;  // auto-reset: a pending step's picture went out
  HANDLE m_wake = nullptr;      // auto-reset: the step state changed (a halted worker waits for it)
  std::atomic<LONG> m_running{0};
  std::atomic<LONG> m_stepState{kQmxStepRunning};
  CQmxDeliverySchedule m_schedule;  // the worker's own
};
