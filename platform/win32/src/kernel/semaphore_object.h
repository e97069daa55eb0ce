// Counting semaphores: the state descriptor is readable while the count is above zero.
#pragma once

#include <kernel_object.h>

#include <memory>

#include "kernel/name_table.h"
#include "kernel/signal_state.h"

namespace lumora::platform {

class SemaphoreObject : public NamedKernelObject {
 public:
  static std::shared_ptr<SemaphoreObject> Make(LONG initial, LONG maximum);

  // False (count unchanged) when the release would pass the maximum.
  bool Release(LONG count, LONG* previous);

  void AddPollFds(std::vector<pollfd>& fds) override { state_.AddPollFd(fds); }
  bool IsSignalledLocked(DWORD) override { return count_ > 0; }
  bool AcquireLocked(DWORD) override;

 private:
  explicit SemaphoreObject(LONG maximum) : maximum_(maximum) {}
  void UpdateStateLocked();

  const LONG maximum_;
  LONG count_ = 0;
  SignalState state_;
};

}  // namespace lumora::platform
