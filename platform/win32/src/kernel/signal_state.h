// The signalled state of a kernel object mirrored in an eventfd: the descriptor is readable
// exactly while the state is set, so a poll() on it wakes every waiter that could now
// succeed and none that could not. Not locked itself: the owning object's lock guards it.
#pragma once

#include <poll.h>

#include <vector>

namespace lumora::platform {

class SignalState {
 public:
  SignalState();
  ~SignalState();
  SignalState(const SignalState&) = delete;
  SignalState& operator=(const SignalState&) = delete;

  bool ok() const { return fd_ >= 0; }
  bool IsSet() const { return set_; }
  void Set();
  void Clear();
  void AddPollFd(std::vector<pollfd>& fds) const { fds.push_back({fd_, POLLIN, 0}); }

 private:
  int fd_;
  bool set_ = false;
};

}  // namespace lumora::platform
