#include "rtp/handlers/core/rph_worker.h"

#include <chrono>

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

namespace {

enum Work : DWORD { kStop = WAIT_OBJECT_0, kTimer = WAIT_OBJECT_0 + 1, kPackets = WAIT_OBJECT_0 + 2 };

// How long the worker looks for more packets before it waits: the packets of one frame come
// back to back from the network, and a wait and a wake cost more than this.
constexpr auto kSpin = std::chrono::microseconds(15);

}  // namespace

HANDLE CreateRphReorderTimer(CNamedRandomSource& source) { return CreateUniquelyNamedTimer(source, "RPH_TIMER_%X"); }

// The worker looks again and again, giving up its processor between looks: the thread that
// queues the packets may be waiting for that very processor (a woken worker is often placed
// where its waker ran), and a spin on the processor itself would only wait out its time while
// nothing can be queued (under a hypervisor a spinning pause loop is also stopped as such).
bool CRphCore::Worker::SpinForPackets() {
  const auto until = std::chrono::steady_clock::now() + kSpin;
  while (Running()) {
    if (core_.queue_->NumOfData() > 0) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    SwitchToThread();
  }
  return false;
}

// The timer first, then the packets, then the wait (stop, timer, packets): a queue that never
// empties under load neither keeps the worker from ending (its flag is looked at every round)
// nor starves the reorder timer.
DWORD CRphCore::Worker::TakeWork(CRphPacketPath& path, CQueueManage::Entry* burst, int* taken) {
  if (path.TimerArmed() && WaitForSingleObject(timer_, 0) == WAIT_OBJECT_0) return kTimer;
  CQueueManage& queue = *core_.queue_;
  *taken = queue.GetMany(burst, kBurst);
  if (*taken == 0 && SpinForPackets()) *taken = queue.GetMany(burst, kBurst);
  if (*taken != 0) return kPackets;
  HANDLE waits[3] = {stop_, timer_, core_.packetsReady_};
  DWORD count = 3;
  if (timer_ == nullptr) {
    waits[1] = waits[2];
    count = 2;
  }
  core_.workerWaiting_.store(true, std::memory_order_release);
  DWORD woke = kPackets;
  *taken = queue.GetMany(burst, kBurst);
  if (*taken == 0) {
    woke = WaitForMultipleObjects(count, waits, FALSE, INFINITE);
    if (count == 2 && woke == WAIT_OBJECT_0 + 1) woke = kPackets;
  }
  core_.workerWaiting_.store(false, std::memory_order_relaxed);
  return woke;
}

// The same hand-shake with Receive as TakeWork's: the flag is up before the queue is looked
// at under its lock a last time. Packets queued meanwhile (or within the spin) end it without
// a wait.
DWORD CRphCore::Worker::WaitForPackets(DWORD milliseconds) {
  if (core_.queue_->NumOfData() > 0 || SpinForPackets()) return WAIT_OBJECT_0 + 1;
  HANDLE waits[2] = {stop_, core_.packetsReady_};
  core_.workerWaiting_.store(true, std::memory_order_release);
  BYTE* data = nullptr;
  DWORD_PTR size = 0, extra = 0;
  DWORD woke = WAIT_OBJECT_0 + 1;
  if (core_.queue_->PeekHead(&data, &size, &extra) != 0) woke = WaitForMultipleObjects(2, waits, FALSE, milliseconds);
  core_.workerWaiting_.store(false, std::memory_order_relaxed);
  return woke;
}

void CRphCore::Worker::RunCoreLoop() {
  if (reorderTime_ != 0) timer_ = CreateRphReorderTimer(core_.random_);
  CRphPacketPath path(core_, core_.format_, reorderTime_, this);
  CQueueManage::Entry burst[kBurst];
  while (Running()) {
    int taken = 0;
    const DWORD woke = TakeWork(path, burst, &taken);
    if (woke == kPackets) {
      HandleBurst(path, burst, taken);
    } else if (woke == kTimer) {
      path.OnReorderTimer();
    } else if (woke != kStop) {
      break;  // WAIT_FAILED: a handle is gone; nothing more can be waited for
    }
  }
  if (timer_ != nullptr) {
    CloseHandle(timer_);
    timer_ = nullptr;
  }
}

// Packets come a burst at a time under one lock of the queue: the waits (a system call each)
// and the lock shared with Receive stay off the cost of each packet when packets come faster
// than one by one.
void CRphCore::Worker::HandleBurst(CRphPacketPath& path, CQueueManage::Entry* burst, int taken) {
  for (int i = 0; i < taken; ++i) {
    if (!Running() || burst[i].extra != kRphQueuedPacket) {
      if (Running()) path.HandleNotice(burst[i].extra);
      delete[] burst[i].data;
      continue;
    }
    path.HandleQueued(burst[i].data, static_cast<LONG>(burst[i].size));
  }
}
