#include "kernel/wait_engine.h"

#include <doorbell.h>
#include <errhandlingapi.h>
#include <kernel_object.h>
#include <poll.h>
#include <synchapi.h>
#include <winerror.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "kernel/thread_state.h"

namespace lumora::platform {
namespace {

using Objects = std::vector<std::shared_ptr<KernelObject>>;
constexpr DWORD kNothingYet = 0xFFFFFFFE;

DWORD Fail(DWORD error) {
  SetLastError(error);
  return WAIT_FAILED;
}

bool Resolve(const HANDLE* handles, DWORD count, Objects& objects) {
  objects.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    auto object = LookupHandle(handles[i]);
    if (!object || !object->IsWaitable()) return false;
    objects.push_back(std::move(object));
  }
  return true;
}

bool HasDuplicates(Objects sorted) {
  std::sort(sorted.begin(), sorted.end());
  return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

// Registers the thread as a waiter on each object for the whole wait (PulseEvent needs to
// know who is waiting at the moment it pulses).
class Registration {
 public:
  Registration(const Objects& objects, DWORD tid, const std::shared_ptr<Doorbell>& wake)
      : objects_(objects), tid_(tid) {
    for (auto& object : objects_) {
      std::lock_guard guard(object->Lock());
      object->AddWaiterLocked(tid_, wake);
    }
  }
  ~Registration() {
    for (auto& object : objects_) {
      std::lock_guard guard(object->Lock());
      object->RemoveWaiterLocked(tid_);
    }
  }

 private:
  const Objects& objects_;
  const DWORD tid_;
};

DWORD TryAcquireAny(const Objects& objects, DWORD tid) {
  for (DWORD i = 0; i < objects.size(); ++i) {
    std::lock_guard guard(objects[i]->Lock());
    if (objects[i]->IsSignalledLocked(tid)) {
      return (objects[i]->AcquireLocked(tid) ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i;
    }
  }
  return kNothingYet;
}

// Checks every object with all their locks held together (taken in address order, so two
// wait-alls over the same objects cannot deadlock) and, when each is signalled and `take`
// is set, takes them all at once. `signalled` tells the caller which descriptors would only
// wake it again at once.
DWORD CheckAll(const Objects& objects, DWORD tid, bool take, std::vector<char>& signalled) {
  Objects order = objects;
  std::sort(order.begin(), order.end());
  std::vector<std::unique_lock<std::mutex>> locks;
  locks.reserve(order.size());
  for (auto& object : order) locks.emplace_back(object->Lock());
  bool all = true;
  for (DWORD i = 0; i < objects.size(); ++i) {
    signalled[i] = objects[i]->IsSignalledLocked(tid);
    all = all && signalled[i];
  }
  if (!all || !take) return kNothingYet;
  DWORD result = WAIT_OBJECT_0;
  for (DWORD i = 0; i < objects.size(); ++i) {
    if (objects[i]->AcquireLocked(tid) && result == WAIT_OBJECT_0) result = WAIT_ABANDONED_0 + i;
  }
  return result;
}

// Null for an infinite wait.
const timespec* PollTimeout(std::optional<WaitClock::time_point> deadline, timespec& storage) {
  if (!deadline) return nullptr;
  const auto left = std::max(*deadline - WaitClock::now(), WaitClock::duration::zero());
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
  storage = {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  return &storage;
}

std::optional<WaitClock::time_point> Earliest(std::optional<WaitClock::time_point> a,
                                              std::optional<WaitClock::time_point> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

bool PollOnce(std::vector<pollfd>& fds, std::optional<WaitClock::time_point> deadline) {
  timespec storage;
  const int result = ppoll(fds.data(), fds.size(), PollTimeout(deadline, storage), nullptr);
  return result >= 0 || errno == EINTR;
}

}  // namespace

DWORD WaitForObjects(const HANDLE* handles, DWORD count, bool wait_all, DWORD timeout_ms,
                     InputWake* input) {
  Objects objects;
  if (!Resolve(handles, count, objects)) return Fail(ERROR_INVALID_HANDLE);
  if (wait_all && HasDuplicates(objects)) return Fail(ERROR_INVALID_PARAMETER);

  const DWORD tid = CurrentThreadId();
  const std::shared_ptr<Doorbell>& wake = CurrentThreadDoorbell();
  const Registration registration(objects, tid, wake);
  std::optional<WaitClock::time_point> deadline;
  if (timeout_ms != INFINITE) deadline = WaitClock::now() + std::chrono::milliseconds(timeout_ms);

  std::vector<pollfd> fds;
  std::vector<char> signalled(count, 0);
  for (;;) {
    wake->Drain();
    for (auto& object : objects) object->PrepareCheck();
    // A wait-all with input needs both, as MsgWaitForMultipleObjects(fWaitAll) does.
    const bool input_ready = input != nullptr && input->Ready();
    DWORD result = kNothingYet;
    if (!wait_all) {
      result = TryAcquireAny(objects, tid);
      if (result == kNothingYet && input_ready) result = WAIT_OBJECT_0 + count;
    } else {
      const bool take = input == nullptr || input_ready;
      result = CheckAll(objects, tid, take, signalled);
      if (result == kNothingYet && take && count == 0) result = WAIT_OBJECT_0;
    }
    if (result != kNothingYet) return result;
    if (deadline && WaitClock::now() >= *deadline) return WAIT_TIMEOUT;

    fds.clear();
    fds.push_back({wake->fd(), POLLIN, 0});
    // A wait-all leaves out the objects already signalled: their descriptors are readable
    // and would wake it at once, over and over, while it waits for the others.
    for (DWORD i = 0; i < count; ++i) {
      if (!signalled[i]) objects[i]->AddPollFds(fds);
    }
    const auto next = Earliest(deadline, input != nullptr ? input->NextDue() : std::nullopt);
    if (!PollOnce(fds, next)) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

void WaitForDoorbell(std::optional<WaitClock::time_point> deadline) {
  std::vector<pollfd> fds{{CurrentThreadDoorbell()->fd(), POLLIN, 0}};
  PollOnce(fds, deadline);
}

}  // namespace lumora::platform
