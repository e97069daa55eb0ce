#include "rtp/handlers/core/rph_worker.h"

CRphCore::Worker::Worker(CRphCore& core, LONG reorderTime) : core_(core), reorderTime_(reorderTime) {
  stop_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
}

CRphCore::Worker::~Worker() {
  if (thread_ != nullptr) CloseHandle(thread_);
  if (stop_ != nullptr) CloseHandle(stop_);
}

bool CRphCore::Worker::Start() {
  if (stop_ == nullptr) return false;
  thread_ = CreateThread(nullptr, 0, &Worker::Main, this, 0, nullptr);
  return thread_ != nullptr;
}

void CRphCore::Worker::RequestStop() {
  running_.store(false, std::memory_order_release);
  SetEvent(stop_);
}

bool CRphCore::Worker::WaitEnded(DWORD milliseconds) {
  return thread_ == nullptr || WaitForSingleObject(thread_, milliseconds) == WAIT_OBJECT_0;
}

bool CRphCore::Worker::Arm(LONG milliseconds) {
  if (timer_ == nullptr) return false;
  LARGE_INTEGER due;
  due.QuadPart = -static_cast<LONGLONG>(milliseconds) * 10000;  // relative, 100-ns units
  return SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE) != FALSE;
}

DWORD WINAPI CRphCore::Worker::Main(LPVOID self) {
  static_cast<Worker*>(self)->Run();
  return 0;
}

void CRphCore::Worker::Run() {
  core_.format_.WorkerStarted(reorderTime_ != 0);
  if (!core_.format_.RunOwnWorker(*this)) RunCoreLoop();
  core_.format_.WorkerEnding();
}

// Stop first, then the timer, then the queue: a queue that never empties under load neither
// keeps the worker from ending nor starves the reorder timer.
void CRphCore::Worker::RunCoreLoop() {
  if (reorderTime_ != 0) timer_ = CreateRphReorderTimer(core_.random_);
  CRphPacketPath path(core_, core_.format_, reorderTime_, this);
  HANDLE waits[3] = {stop_, timer_, core_.queue_->GetEvent()};
  DWORD count = 3;
  if (timer_ == nullptr) {
    waits[1] = waits[2];
    count = 2;
  }
  while (Running()) {
    const DWORD woke = WaitForMultipleObjects(count, waits, FALSE, INFINITE);
    if (woke == WAIT_OBJECT_0) continue;  // the running flag says whether to go on
    if (woke == WAIT_OBJECT_0 + count - 1) {
      HandleQueuedBatch(path);
    } else if (woke == WAIT_OBJECT_0 + 1) {
      path.OnReorderTimer();
    } else {
      break;  // WAIT_FAILED: a handle is gone; nothing more can be waited for
    }
  }
  if (timer_ != nullptr) {
    CloseHandle(timer_);
    timer_ = nullptr;
  }
}

// A few packets per wake keep the waits (a system call each) off the per-packet cost when
// packets come in bursts.
void CRphCore::Worker::HandleQueuedBatch(CRphPacketPath& path) {
  for (int handled = 0; handled < 32 && Running(); ++handled) {
    BYTE* data = nullptr;
    DWORD_PTR size = 0;
    DWORD_PTR extra = 0;
    core_.queue_->GetData(&data, &size, &extra);
    if (data == nullptr) return;
    if (extra == kRphQueuedNotice) {
      delete[] data;
      core_.format_.QueuedNotice();
      continue;
    }
    path.HandleQueued(data, static_cast<LONG>(size));
  }
}
