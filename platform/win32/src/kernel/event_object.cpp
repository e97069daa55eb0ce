/*
 * Implements event state, pulses and the waiter list behind the event functions. Set and Reset
 * work on a pollable state, while Pulse leaves passes for particular threads and rings their
 * doorbells. A waiter is registered, checks IsSignalledLocked, takes the signal with AcquireLocked
 * and is removed again; an attached source can set the event in PrepareCheck. Methods ending in
 * Locked expect the caller to hold Lock().
 */
#include "kernel/event_object.h"

#include <doorbell.h>

#include <algorithm>

namespace lumora::platform {

std::shared_ptr<EventObject> EventObject::Make(bool manual_reset, bool initial_state) {
  std::shared_ptr<EventObject> event(new EventObject(manual_reset));
  // Without a working state there is no event, and the caller gets nullptr.
  if (!event->state_.ok()) return nullptr;
  if (initial_state) event->state_.Set();
  return event;
}

void EventObject::Set() {
  std::lock_guard guard(Lock());
  state_.Set();
}

void EventObject::Reset() {
  std::lock_guard guard(Lock());
  state_.Clear();
}

void EventObject::Pulse() {
  std::lock_guard guard(Lock());
  // Windows releases every thread waiting now (one, for an auto-reset event) and leaves
  // the event reset; later waiters are not released.
  if (!waiters_.empty() && !state_.IsSet()) {
    if (manual_reset_) {
      // The pass and the ring belong together: the state is never set here, so its descriptor
      // wakes nobody, and a woken thread finds its pass by thread id.
      for (auto& [tid, wake] : waiters_) pulsed_.insert(tid);
      RingWaitersLocked();
    } else {
      pulsed_.insert(waiters_.front().first);
      waiters_.front().second->Ring();
    }
  }
  state_.Clear();
}

void EventObject::SetSource(std::shared_ptr<SignalSource> source) {
  std::lock_guard guard(Lock());
  source_ = std::move(source);
  // Waits already in poll() must pick up the new descriptors.
  RingWaitersLocked();
}

void EventObject::RingWaitersLocked() {
  for (auto& [tid, wake] : waiters_) wake->Ring();
}

void EventObject::AddPollFds(std::vector<pollfd>& fds) {
  state_.AddPollFd(fds);
  std::shared_ptr<SignalSource> source;
  {
    std::lock_guard guard(Lock());
    // The shared pointer is copied under the lock and used after it is released, so the source's
    // own code runs without the lock and stays alive even if SetSource replaces it.
    source = source_;
  }
  if (source) source->AddPollFds(fds);
}

void EventObject::PrepareCheck() {
  std::shared_ptr<SignalSource> source;
  {
    std::lock_guard guard(Lock());
    source = source_;
  }
  // Set takes the lock itself, so it is called only after the block above has released it.
  if (source && source->Poll()) Set();
}

bool EventObject::IsSignalledLocked(DWORD tid) { return state_.IsSet() || pulsed_.count(tid) != 0; }

bool EventObject::AcquireLocked(DWORD tid) {
  auto pass = pulsed_.find(tid);
  // A pass is used up before the state is touched, so a pulsed thread does not also consume a
  // later Set. Without a pass, an auto-reset event is cleared and a manual-reset one stays set.
  if (pass != pulsed_.end()) {
    pulsed_.erase(pass);
  } else if (!manual_reset_) {
    state_.Clear();
  }
  return false;
}

void EventObject::AddWaiterLocked(DWORD tid, const std::shared_ptr<Doorbell>& wake) {
  waiters_.emplace_back(tid, wake);
}

void EventObject::RemoveWaiterLocked(DWORD tid) {
  auto found = std::find_if(waiters_.begin(), waiters_.end(),
                            [tid](const auto& waiter) { return waiter.first == tid; });
  if (found != waiters_.end()) waiters_.erase(found);
  // A thread may be registered more than once, and one entry is removed per call. When its last
  // entry goes, unused passes go too, or they would satisfy a later wait.
  if (std::none_of(waiters_.begin(), waiters_.end(),
                   [tid](const auto& waiter) { return waiter.first == tid; })) {
    pulsed_.erase(tid);
  }
}

}  // namespace lumora::platform
