// CRphCore (a handler's m_rph): the payload-handler machinery that every RTP payload handler
// shares. Receive only copies each packet into the input queue (with its marks, overflow
// hysteresis and queue-wait mode); one worker thread of the handler takes the packets out and
// runs them through CRphPacketPath (direct mode, or reorder mode with its hold list and
// timer), which hands each one to the handler's CRphFormat. The core also keeps the settings
// those steps read, the time-stamp rules and the packet log.
//
// A worker is ended only by its own events (the running flag and the stop event); one that
// does not end within the bounded wait is reported and left to end by itself, never abandoned
// while a second one starts, and nothing it uses is freed before it has ended.
#pragma once

#include <windows.h>

#include <streams.h>

#include <atomic>
#include <functional>

#include "common/queue_manage.h"
#include "lumora/rtp_payload_handlers.h"
#include "rtp/handlers/core/rph_buffer_recycler.h"
#include "rtp/handlers/core/rph_format.h"
#include "rtp/handlers/core/rph_output.h"
#include "rtp/handlers/core/rph_packet_log.h"
#include "common/random_value.h"
#include "rtp/handlers/core/rph_sample_time.h"

// An auto-reset waitable timer named "RPH_TIMER_%X" after a fresh value of `source` (a name
// already in use is drawn again), as every handler's worker makes its reorder timer.
HANDLE CreateRphReorderTimer(CNamedRandomSource& source);

// A handler's constants (its defaults).
struct RphCoreDefaults {
  LPCSTR logTag;       // "H264RTPRPH"
  LONG payloadType;    // 96..127
  LONG upperMark;
  LONG lowerMark;
  LONG payloadOnly;
};

// The extra word of a queue entry: a packet, or a notice for the worker.
enum RphQueuedKind : DWORD_PTR {
  kRphQueuedPacket = 0,
  kRphQueuedNotice = 1,  // CRphFormat::QueuedNotice (ReceiveAfterMarks' kDropAndNoticeAfter)
  kRphQueueFlushed = 2,  // the packets queued before it were dropped (CRphCore::FlushQueue)
};

// What a format's own worker (CRphFormat::RunOwnWorker) is given.
class CRphWorkerControl {
 public:
  virtual bool Running() const = 0;
  // Waits until the input queue holds an entry (WAIT_OBJECT_0 + 1), the stop event is
  // signalled (WAIT_OBJECT_0), the time runs out (WAIT_TIMEOUT) or the wait fails.
  virtual DWORD WaitForPackets(DWORD milliseconds) = 0;
  virtual HANDLE StopEvent() const = 0;  // signalled when the worker is to end
  virtual CRphCore& Core() = 0;
  virtual CNamedRandomSource& Random() = 0;  // for the worker's timer name

 protected:
  ~CRphWorkerControl() = default;
};

class CRphCore {
 public:
  static constexpr DWORD kWorkerStopWaitMs = 5000;
  static constexpr LONG kMaxReorderTime = 3000;

  CRphCore(CRphFormat& format, IRphOutput& output, CNamedRandomSource& random, const RphCoreDefaults& defaults);
  ~CRphCore();
  CRphCore(const CRphCore&) = delete;
  CRphCore& operator=(const CRphCore&) = delete;

  // Makes the queue and events and starts the worker in direct mode. E_OUTOFMEMORY or E_FAIL.
  // Tests that drive CRphPacketPath themselves start no worker, and no restart starts one.
  HRESULT Initialize(bool startWorker = true);
  // Ends the worker (bounded wait, then, reported, as long as it takes). The owner calls it
  // before the format or the output goes away.
  void Shutdown();

  // ---- filter operations ----
  // Copies the packet of `sample` into the input queue. S_OK also for a packet dropped by the
  // marks or the format; E_FAIL when the sample cannot be read or the copy made.
  HRESULT Receive(IMediaSample* sample);
  HRESULT ReceivePacket(const BYTE* packet, LONG length);
  // StartStreaming re-arms the throttle; StopStreaming frees a waiting Receive and restarts
  // the worker (queue emptied, sequence state forgotten): E_FAIL when the old worker did not
  // end in time or a new one did not start.
  void StartStreaming();
  HRESULT StopStreaming();
  // Ends the worker, runs `whileStopped` (a setting the worker reads when it starts) and starts
  // a new one; E_FAIL, with nothing run, when the old worker did not end in time.
  HRESULT RestartWorker(const std::function<void()>& whileStopped = {});
  // Signalled by StopStreaming (a Receive or a delivery that waits for room leaves), reset by
  // StartStreaming.
  HANDLE ThrottleRelease() const { return throttleRelease_; }

  // ---- settings ----
  HRESULT PutPayloadType(LONG type);
  LONG PayloadType() const { return payloadType_.load(std::memory_order_relaxed); }
  HRESULT PutReorderTime(LONG milliseconds);  // restarts the worker
  LONG ReorderTime();
  void PutPayloadOnly(LONG payloadOnly) { payloadOnly_.store(payloadOnly, std::memory_order_relaxed); }
  LONG PayloadOnly() const { return payloadOnly_.load(std::memory_order_relaxed); }
  HRESULT PutUpperMark(LONG count, LONG maximum);
  HRESULT PutLowerMark(LONG count, LONG maximum);
  LONG UpperMark() const { return upperMark_.load(std::memory_order_relaxed); }
  LONG LowerMark() const { return lowerMark_.load(std::memory_order_relaxed); }
  void PutQueueWaitMode(LONG mode) { waitMode_.store(mode, std::memory_order_relaxed); }
  LONG QueueWaitMode() const { return waitMode_.load(std::memory_order_relaxed); }
  void PutOverflowStatus(OverflowStatus* status) { overflowStatus_.store(status, std::memory_order_relaxed); }
  OverflowStatus* GetOverflowStatus() const { return overflowStatus_.load(std::memory_order_relaxed); }
  void PutTimeStampMode(LONG mode) { timeStampMode_.store(mode, std::memory_order_relaxed); }
  LONG TimeStampMode() const { return timeStampMode_.load(std::memory_order_relaxed); }
  void PutTimeScale(double scale) { timeScale_.store(scale, std::memory_order_relaxed); }
  double TimeScale() const { return timeScale_.load(std::memory_order_relaxed); }

  // The filter's settings lock: the interface methods that take it.
  CCritSec& SettingsLock() { return settingsLock_; }
  CRphPacketLog& Log() { return log_; }
  CQueueManage& Queue() { return *queue_; }
  IRphOutput& Output() { return output_; }
  CRphFormat& Format() { return format_; }
  LONG ReceiveCount() const { return receiveCount_.load(std::memory_order_relaxed); }

  // ---- for formats, on the worker ----
  // A sample of `time` for a packet's extended RTP time stamp in the current mode and scale.
  RphSampleTime SampleTimeFor(LONGLONG timestamp) const;
  // Loss is shown as a discontinuity only while the input queue is not nearly empty.
  bool QueueAtLeastLowerMark() const { return queue_->NumOfData() >= LowerMark(); }
  // The default of CRphFormat::HandlePacket: the packet (or its payload) as one sample, sync
  // point, stamped from its RTP time, a discontinuity after a loss.
  HRESULT DeliverPacketSample(const RphPacket& packet, RphArrival arrival);

  // ---- for formats, on the Receive thread ----
  // Drops every packet queued so far; the worker hears of it (kRphQueueFlushed, or
  // CRphFormat::QueueFlushed on the core's worker) when it comes to where the flush stood.
  void FlushQueue();

  // The worker hands back the copy of a packet it is done with (a packet's buffer may also
  // simply be freed with delete[]).
  void ReturnPacketBuffer(BYTE* buffer, LONG length) { buffers_.Give(buffer, length); }

  // Tests end workers quicker than the handlers' 5000 ms.
  void SetWorkerStopWaitForTesting(DWORD milliseconds) { stopWaitMs_ = milliseconds; }
  bool WorkerRunning() const;

 private:
  class Worker;
  friend class Worker;

  HRESULT StartWorker();
  HRESULT StopWorker(DWORD waitMs);
  void WaitForRoom();
  bool PassMarks();
  void QueueNotice(RphQueuedKind kind);
  // After a packet was queued: wakes the worker when it is waiting.
  void WakeWorker();

  CRphFormat& format_;
  IRphOutput& output_;
  CNamedRandomSource& random_;
  CRphPacketLog log_;
  CRphBufferRecycler buffers_;
  // The settings lock, which a worker may take at every packet, lies apart from what Receive
  // reads at every packet (the queue, the wake-up below).
  alignas(64) CCritSec settingsLock_;
  CCritSec workerLock_;  // start and stop of the worker, apart from the settings lock the worker takes
  // The input queue keeps no event of its own: Receive wakes the worker through packetsReady_
  // only while the worker waits, so that packets coming faster than one by one cost no
  // system call on either side.
  alignas(64) CQueueManage* queue_ = nullptr;
  HANDLE packetsReady_ = nullptr;     // auto reset
  std::atomic<bool> workerWaiting_{false};
  HANDLE throttleRelease_ = nullptr;  // manual reset: a waiting Receive leaves when signalled
  Worker* worker_ = nullptr;          // the current worker, also one that did not end in time
  bool workerWanted_ = false;         // Initialize started one (tests that drive the path do not)
  DWORD stopWaitMs_ = kWorkerStopWaitMs;

  std::atomic<LONG> payloadType_;
  std::atomic<LONG> payloadOnly_;
  std::atomic<LONG> upperMark_;
  std::atomic<LONG> lowerMark_;
  std::atomic<LONG> waitMode_{0};
  std::atomic<OverflowStatus*> overflowStatus_{nullptr};
  std::atomic<LONG> timeStampMode_{kRphTime100ns};
  std::atomic<double> timeScale_{1.0};
  LONG reorderTime_ = 0;  // written under both locks
  // Written at every Receive: on a cache line of their own, away from the settings the worker
  // reads at every packet (a shared line would travel between the two threads each time).
  alignas(64) std::atomic<LONG> receiveCount_{0};
  bool accepting_ = true;
};
