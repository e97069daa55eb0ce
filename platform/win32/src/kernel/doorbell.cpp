#include <doorbell.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "kernel/thread_state.h"

namespace lumora::platform {

Doorbell::Doorbell() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

Doorbell::~Doorbell() {
  if (fd_ >= 0) close(fd_);
}

void Doorbell::Ring() {
  const uint64_t one = 1;
  // A full counter (never reached in practice) still leaves the descriptor readable.
  if (fd_ >= 0) (void)!write(fd_, &one, sizeof one);
}

void Doorbell::Drain() {
  uint64_t count;
  if (fd_ >= 0) (void)!read(fd_, &count, sizeof count);
}

const std::shared_ptr<Doorbell>& CurrentThreadDoorbell() { return ThreadState::Current().doorbell(); }

}  // namespace lumora::platform
