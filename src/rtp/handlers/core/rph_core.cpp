#include "rtp/handlers/core/rph_core.h"

#include <cstring>
#include <new>

#include "rtp/handlers/core/rph_worker.h"

CRphCore::CRphCore(CRphFormat& format, IRphOutput& output, CRphRandomSource& random, const RphCoreDefaults& defaults)
    : format_(format),
      output_(output),
      random_(random),
      log_(defaults.logTag),
      payloadType_(defaults.payloadType),
      payloadOnly_(defaults.payloadOnly),
      upperMark_(defaults.upperMark),
      lowerMark_(defaults.lowerMark) {}

CRphCore::~CRphCore() {
  Shutdown();
  delete queue_;
  if (packetsReady_ != nullptr) CloseHandle(packetsReady_);
  if (throttleRelease_ != nullptr) CloseHandle(throttleRelease_);
}

HRESULT CRphCore::Initialize(bool startWorker) {
  queue_ = new (std::nothrow) CQueueManage(false);
  packetsReady_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  throttleRelease_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (queue_ == nullptr || packetsReady_ == nullptr || throttleRelease_ == nullptr) return E_OUTOFMEMORY;
  workerWanted_ = startWorker;
  if (!startWorker) return S_OK;
  CAutoLock guard(&workerLock_);
  return StartWorker();
}

void CRphCore::Shutdown() {
  CAutoLock guard(&workerLock_);
  if (worker_ == nullptr) return;
  if (FAILED(StopWorker(stopWaitMs_))) {
    // The worker still delivers (downstream holds it); it uses the queue, the format and the
    // output, so it must end before any of them goes.
    OutputDebugStringA("RPH: waiting for the worker to end before the handler goes away\n");
    worker_->WaitEnded(INFINITE);
    delete worker_;
    worker_ = nullptr;
  }
}

bool CRphCore::WorkerRunning() const { return worker_ != nullptr && !worker_->WaitEnded(0); }

HRESULT CRphCore::StartWorker() {
  // A worker that did not end in time before is given another bounded wait; two never run.
  if (worker_ != nullptr && FAILED(StopWorker(stopWaitMs_))) return E_FAIL;
  queue_->RemoveAll();
  worker_ = new (std::nothrow) Worker(*this, reorderTime_);
  if (worker_ == nullptr || !worker_->Start()) {
    delete worker_;
    worker_ = nullptr;
    return E_FAIL;
  }
  return S_OK;
}

HRESULT CRphCore::StopWorker(DWORD waitMs) {
  if (worker_ == nullptr) return S_OK;
  worker_->RequestStop();
  if (!worker_->WaitEnded(waitMs)) {
    OutputDebugStringA("RPH: the worker did not end within the wait; it ends by itself\n");
    return E_FAIL;
  }
  delete worker_;
  worker_ = nullptr;
  return S_OK;
}

HRESULT CRphCore::RestartWorker(const std::function<void()>& whileStopped) {
  CAutoLock guard(&workerLock_);
  if (FAILED(StopWorker(stopWaitMs_))) return E_FAIL;
  if (whileStopped) whileStopped();
  return workerWanted_ ? StartWorker() : S_OK;
}

void CRphCore::StartStreaming() { ResetEvent(throttleRelease_); }

HRESULT CRphCore::StopStreaming() {
  SetEvent(throttleRelease_);
  return RestartWorker();
}

HRESULT CRphCore::PutPayloadType(LONG type) {
  if (type < 96 || type > 127) return E_FAIL;
  CAutoLock guard(&settingsLock_);
  payloadType_.store(type, std::memory_order_relaxed);
  return S_OK;
}

HRESULT CRphCore::PutReorderTime(LONG milliseconds) {
  if (milliseconds < 0 || milliseconds > kMaxReorderTime) return E_FAIL;
  return RestartWorker([&] {
    CAutoLock settings(&settingsLock_);
    reorderTime_ = milliseconds;
  });
}

LONG CRphCore::ReorderTime() {
  CAutoLock guard(&settingsLock_);
  return reorderTime_;
}

HRESULT CRphCore::PutUpperMark(LONG count, LONG maximum) {
  CAutoLock guard(&settingsLock_);
  if (count < 1 || count > maximum || count < LowerMark()) return E_FAIL;
  upperMark_.store(count, std::memory_order_relaxed);
  return S_OK;
}

HRESULT CRphCore::PutLowerMark(LONG count, LONG maximum) {
  CAutoLock guard(&settingsLock_);
  if (count < 1 || count > maximum || count > UpperMark()) return E_FAIL;
  lowerMark_.store(count, std::memory_order_relaxed);
  return S_OK;
}

HRESULT CRphCore::Receive(IMediaSample* sample) {
  BYTE* data = nullptr;
  if (sample == nullptr || FAILED(sample->GetPointer(&data)) || data == nullptr) return E_FAIL;
  const LONG length = sample->GetActualDataLength();
  if (length < 0) return E_FAIL;
  return ReceivePacket(data, length);
}

HRESULT CRphCore::ReceivePacket(const BYTE* packet, LONG length) {
  receiveCount_.fetch_add(1, std::memory_order_relaxed);
  if (format_.ReceiveBeforeQueue(packet, length) != RphAdmit::kPass) return S_OK;
  if (QueueWaitMode() == 1) WaitForRoom();
  if (!PassMarks()) return S_OK;
  const RphAdmit admit = format_.ReceiveAfterMarks(packet, length);
  if (admit == RphAdmit::kDropAndNoticeAfter) QueueNotice(kRphQueuedNotice);
  if (admit != RphAdmit::kPass) return S_OK;
  BYTE* copy = buffers_.Take(length);
  if (copy == nullptr) return E_FAIL;
  if (length > 0) std::memcpy(copy, packet, length);
  format_.ReceiveQueueing(packet, length);
  queue_->PutData(copy, static_cast<DWORD_PTR>(length), kRphQueuedPacket);
  WakeWorker();
  return S_OK;
}

// The worker raises its flag before it takes from the queue a last time, under the queue's
// lock; Receive looks at the flag after it queued, under that lock too. A packet queued before
// the worker's last look is taken by it; one queued after sees the flag.
void CRphCore::WakeWorker() {
  if (workerWaiting_.load(std::memory_order_acquire)) SetEvent(packetsReady_);
}

// Queue-wait mode: Receive holds its upstream thread while the queue is full, until the queue
// has drained to the lower mark or StopStreaming releases it.
void CRphCore::WaitForRoom() {
  if (queue_->NumOfData() < UpperMark()) return;
  while (WaitForSingleObject(throttleRelease_, 10) == WAIT_TIMEOUT) {
    if (queue_->NumOfData() <= LowerMark()) return;
  }
}

// The overflow hysteresis: above the upper mark packets are dropped until the queue has
// fallen below the lower mark.
bool CRphCore::PassMarks() {
  const LONG queued = queue_->NumOfData();
  OverflowStatus* status = GetOverflowStatus();
  if (accepting_) {
    if (queued > UpperMark()) {
      if (status != nullptr) {
        status->overflowCount = status->overflowCount + 1;  // 0xFFFFFFFF wraps to 0
        status->overflowActive = 1;
      }
      if (format_.ReceiveOverflow(ReceiveCount(), queued) != RphOverflow::kFlushAndQueue) {
        accepting_ = false;
        return false;
      }
      FlushQueue();
    }
  } else {
    if (queued >= LowerMark()) return false;
    accepting_ = true;
  }
  if (status != nullptr) status->overflowActive = 0;
  return true;
}

void CRphCore::QueueNotice(RphQueuedKind kind) {
  BYTE* marker = new (std::nothrow) BYTE[1];
  if (marker == nullptr) return;
  queue_->PutData(marker, 0, kind);
  WakeWorker();
}

void CRphCore::FlushQueue() {
  queue_->RemoveAll();
  QueueNotice(kRphQueueFlushed);
}

RphSampleTime CRphCore::SampleTimeFor(LONGLONG timestamp) const {
  return ComputeRphSampleTime(TimeStampMode(), TimeScale(), timestamp);
}

HRESULT CRphCore::DeliverPacketSample(const RphPacket& packet, RphArrival arrival) {
  IMediaSample* sample = nullptr;
  if (FAILED(output_.GetDeliveryBuffer(&sample)) || sample == nullptr) return E_FAIL;
  HRESULT hr = E_FAIL;
  BYTE* out = nullptr;
  const bool payloadOnly = PayloadOnly() != 0;
  const BYTE* from = payloadOnly ? packet.Payload() : packet.data;
  const LONG length = payloadOnly ? packet.PayloadLength() : packet.length;
  if (SUCCEEDED(sample->GetPointer(&out)) && out != nullptr && length <= sample->GetSize()) {
    std::memcpy(out, from, length);
    if (RphLossMark(arrival) && QueueAtLeastLowerMark()) sample->SetDiscontinuity(TRUE);
    sample->SetSyncPoint(TRUE);
    sample->SetActualDataLength(length);
    ApplyRphSampleTime(sample, SampleTimeFor(packet.timestamp64));
    hr = output_.Deliver(sample);
  }
  sample->Release();
  return hr;
}

HRESULT CRphFormat::HandlePacket(const RphPacket& packet, RphArrival arrival) {
  return m_rph.DeliverPacketSample(packet, arrival);
}

void CRphFormat::StampEmptySample(IMediaSample* sample, LONGLONG lastTimestamp) {
  ApplyRphSampleTime(sample, m_rph.SampleTimeFor(lastTimestamp));
}
