// The signalled state of a kernel object mirrored in an eventfd (a Doorbell rung while the
// state is set): the descriptor is readable while the state is set (but for a moment's lag,
// see MarkSet), so a poll() on it wakes every waiter that could now succeed. Not locked
// itself: the owning object's lock guards it.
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
  // Set in two steps, for a setter that rings outside the owner's lock (so that the waiter
  // it wakes does not find the lock still held): MarkSet under the lock, Ring after it, then
  // under the lock again FollowState, which drains the ring when the state was cleared
  // meanwhile. Between the steps the descriptor may lag the state for a moment; waiters go
  // by the state.
  void MarkSet() { set_ = true; }
  void Ring() { bell_.Ring(); }
  void FollowState() {
    if (!set_) bell_.Drain();
  }
  void AddPollFd(std::vector<pollfd>& fds) const { fds.push_back({bell_.fd(), POLLIN, 0}); }

 private:
  Doorbell bell_;
  bool set_ = false;
};

}  // namespace lumora::platform
