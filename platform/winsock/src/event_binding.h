// The tie between an event object and the sockets selected on it with WSAEventSelect. The
// binding is the event's signal source (platform/internal/kernel_object.h): a wait on the
// event polls the sockets' descriptors too, and before each check the binding records the
// sockets' network events, asking the event to be set when something new was recorded, as
// Windows sets it when it records a network event.
#pragma once

#include <kernel_object.h>
#include <winsock2.h>

#include <memory>
#include <vector>

namespace lumora::winsock {

class EventBinding : public platform::SignalSource {
 public:
  EventBinding(HANDLE event, std::weak_ptr<platform::KernelObject> object)
      : event_(event), object_(std::move(object)) {}

  void AddPollFds(std::vector<pollfd>& fds) override;
  bool Poll() override;

  HANDLE event() const { return event_; }
  // With WinsockLock() held.
  void Attach(int fd);
  void Detach(int fd);
  bool empty() const { return fds_.empty(); }
  bool IsFor(const std::shared_ptr<platform::KernelObject>& object) const;

 private:
  const HANDLE event_;
  const std::weak_ptr<platform::KernelObject> object_;
  std::vector<int> fds_;
};

// With WinsockLock() held. FindBinding answers only while the handle still names the
// object the binding was made for (a closed handle's value may come back for another one).
std::shared_ptr<EventBinding> FindBinding(HANDLE event);
// The binding of `event`, made when there is none; null for a handle that names nothing.
std::shared_ptr<EventBinding> BindingFor(HANDLE event);
std::shared_ptr<EventBinding> DropBinding(HANDLE event);

// Without the lock. Tie makes the binding the event's source, or refreshes it, which sends
// threads waiting on the event back to poll the sockets' new interests. False when the
// handle is not an event.
bool Tie(const std::shared_ptr<EventBinding>& binding);
void Untie(const std::shared_ptr<EventBinding>& binding);
// Refreshes the waiters of the event a socket is selected on, after a call re-enabled one
// of its network events.
void RefreshWaiters(HANDLE event);

}  // namespace lumora::winsock
