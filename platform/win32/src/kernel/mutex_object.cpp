#include "kernel/mutex_object.h"

#include "kernel/thread_state.h"

namespace lumora::platform {

std::shared_ptr<MutexObject> MutexObject::Make(bool initially_owned) {
  std::shared_ptr<MutexObject> mutex(new MutexObject);
  if (!mutex->state_.ok()) return nullptr;
  mutex->state_.Set();
  if (initially_owned) {
    std::lock_guard guard(mutex->Lock());
    mutex->AcquireLocked(CurrentThreadId());
  }
  return mutex;
}

// Called on the taking thread itself (waits run on the waiter's thread), so the thread's
// own list of owned mutexes is touched only by its thread.
bool MutexObject::AcquireLocked(DWORD tid) {
  if (owner_ == tid) {
    ++recursion_;
    return false;
  }
  owner_ = tid;
  recursion_ = 1;
  state_.Clear();
  ThreadState::Current().AddOwnedMutex(shared_from_this());
  const bool was_abandoned = abandoned_;
  abandoned_ = false;
  return was_abandoned;
}

bool MutexObject::Release() {
  const DWORD tid = CurrentThreadId();
  {
    std::lock_guard guard(Lock());
    if (owner_ != tid) return false;
    if (--recursion_ != 0) return true;
    owner_ = 0;
    state_.Set();
  }
  ThreadState::Current().RemoveOwnedMutex(this);
  return true;
}

void MutexObject::Abandon(DWORD tid) {
  std::lock_guard guard(Lock());
  if (owner_ != tid) return;
  owner_ = 0;
  recursion_ = 0;
  abandoned_ = true;
  state_.Set();
}

}  // namespace lumora::platform
