// Mutexes: owned by one thread, recursive. The state descriptor is readable while the mutex
// is free; the owner itself is always satisfied without polling. When the owner thread ends
// the mutex is abandoned: it becomes free and its next taker hears WAIT_ABANDONED.
#pragma once

#include <kernel_object.h>

#include <memory>

#include "kernel/name_table.h"
#include "kernel/signal_state.h"

namespace lumora::platform {

class MutexObject : public NamedKernelObject, public std::enable_shared_from_this<MutexObject> {
 public:
  static std::shared_ptr<MutexObject> Make(bool initially_owned);

  // False when the calling thread does not own the mutex.
  bool Release();
  void Abandon(DWORD tid);

  void AddPollFds(std::vector<pollfd>& fds) override { state_.AddPollFd(fds); }
  bool IsSignalledLocked(DWORD tid) override { return owner_ == 0 || owner_ == tid; }
  bool AcquireLocked(DWORD tid) override;

 private:
  MutexObject() = default;

  SignalState state_;  // set while free
  DWORD owner_ = 0;
  DWORD recursion_ = 0;
  bool abandoned_ = false;
};

}  // namespace lumora::platform
