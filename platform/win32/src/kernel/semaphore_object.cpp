#include "kernel/semaphore_object.h"

namespace lumora::platform {

std::shared_ptr<SemaphoreObject> SemaphoreObject::Make(LONG initial, LONG maximum) {
  std::shared_ptr<SemaphoreObject> semaphore(new SemaphoreObject(maximum));
  if (!semaphore->state_.ok()) return nullptr;
  semaphore->count_ = initial;
  semaphore->UpdateStateLocked();
  return semaphore;
}

void SemaphoreObject::UpdateStateLocked() {
  if (count_ > 0) {
    state_.Set();
  } else {
    state_.Clear();
  }
}

bool SemaphoreObject::Release(LONG count, LONG* previous) {
  std::lock_guard guard(Lock());
  if (count > maximum_ - count_) return false;
  if (previous != nullptr) *previous = count_;
  count_ += count;
  UpdateStateLocked();
  return true;
}

bool SemaphoreObject::AcquireLocked(DWORD) {
  --count_;
  UpdateStateLocked();
  return false;
}

}  // namespace lumora::platform
