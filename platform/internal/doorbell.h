// A thread's wake-up descriptor: an eventfd that others ring to pull the thread out of its
// poll() (a message posted to its queue, an answer to a message it sent, a pulsed event).
// Ringing is sticky until the owner drains it, so a ring between the owner's last check and
// its poll() is never lost.
#pragma once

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
  void Drain();

 private:
  int fd_;
};

// The calling thread's doorbell, made on first use.
const std::shared_ptr<Doorbell>& CurrentThreadDoorbell();

}  // namespace lumora::platform
