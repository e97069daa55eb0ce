// The signalled state of a kernel object mirrored in an eventfd (a Doorbell rung while the
// state is set): the descriptor is readable exactly while the state is set, so a poll() on it
// wakes every waiter that could now succeed and none that could not. Not locked itself: the
// owning object's lock guards it.
#pragma once

#include <doorbell.h>
#include <poll.h>

#include <vector>

namespace lumora::platform {

class SignalState {
 public:
  bool ok() const { return bell_.ok(); }
  bool IsSet() const { return set_; }
  void Set();
  void Clear();
  void AddPollFd(std::vector<pollfd>& fds) const { fds.push_back({bell_.fd(), POLLIN, 0}); }

 private:
  Doorbell bell_;
  bool set_ = false;
};

}  // namespace lumora::platform
