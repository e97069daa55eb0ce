// A thread's wake-up descriptor: an eventfd that others ring to pull the thread out of its
// poll() (a message posted to its queue, an answer to a message it sent, a pulsed event).
// Ringing is sticky until the owner drains it, so a ring between the owner's last check and
// its poll() is never lost.
#pragma once

#include <atomic>
#include <memory>

namespace lumora::platform {

class Doorbell {
 public:
  Doorbell();
  ~Doorbell();
  Doorbell(const Doorbell&) = delete;
  Doorbell& operator=(const Doorbell&) = delete;

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void Ring();
  // Reads the descriptor only when a ring may be pending, so that a drain with nothing rung
  // makes no system call.
  void Drain();

 private:
  int fd_;
  // Set after each ring's write, cleared before each drain's read: while the descriptor stays
  // readable, the flag is (at the latest a moment later) set.
  std::atomic<bool> rung_{false};
};

// The calling thread's doorbell, made on first use.
const std::shared_ptr<Doorbell>& CurrentThreadDoorbell();

}  // namespace lumora::platform
