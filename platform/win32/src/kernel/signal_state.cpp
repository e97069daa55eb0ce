#include "kernel/signal_state.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace lumora::platform {

SignalState::SignalState() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

SignalState::~SignalState() {
  if (fd_ >= 0) close(fd_);
}

void SignalState::Set() {
  if (set_) return;
  set_ = true;
  const uint64_t one = 1;
  (void)!write(fd_, &one, sizeof one);
}

void SignalState::Clear() {
  if (!set_) return;
  set_ = false;
  uint64_t count;
  (void)!read(fd_, &count, sizeof count);
}

}  // namespace lumora::platform
