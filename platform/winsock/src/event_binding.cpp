/*
 * Keeps the map from event handles to bindings and lets a wait on an event look at the sockets
 * attached to it. WSAEventSelect gets a binding from BindingFor and attaches the descriptor under
 * WinsockLock, then calls Tie once the lock is released. AddPollFds and Poll take the lock
 * themselves and look the descriptors up anew on each call, so a socket that is gone from the
 * table is skipped.
 */
#include "event_binding.h"

#include <algorithm>
#include <unordered_map>

#include "network_poll.h"
#include "socket_table.h"

namespace lumora::winsock {

namespace {

// Allocated once and never destroyed, so the map stays usable while static destructors run at
// exit.
std::unordered_map<HANDLE, std::shared_ptr<EventBinding>>& Bindings() {
  static auto* bindings = new std::unordered_map<HANDLE, std::shared_ptr<EventBinding>>();
  return *bindings;
}

// The raw pointers stay valid only as long as `keep`, which holds the owning references.
std::vector<SocketRecord*> RecordsOf(const std::vector<int>& fds,
                                     std::vector<std::shared_ptr<SocketRecord>>& keep) {
  std::vector<SocketRecord*> records;
  for (int fd : fds) {
    auto record = FindSocket(fd);
    if (!record) continue;
    records.push_back(record.get());
    keep.push_back(std::move(record));
  }
  return records;
}

}  // namespace

void EventBinding::AddPollFds(std::vector<pollfd>& fds) {
  std::lock_guard guard(WinsockLock());
  std::vector<std::shared_ptr<SocketRecord>> keep;
  AddInterests(RecordsOf(fds_, keep), fds);
}

bool EventBinding::Poll() {
  std::lock_guard guard(WinsockLock());
  std::vector<std::shared_ptr<SocketRecord>> keep;
  return RecordNetworkEvents(RecordsOf(fds_, keep));
}

void EventBinding::Attach(int fd) {
  // Selecting a socket again on the same event attaches it without a detach, so duplicates are
  // dropped here.
  if (std::find(fds_.begin(), fds_.end(), fd) == fds_.end()) fds_.push_back(fd);
}

void EventBinding::Detach(int fd) {
  fds_.erase(std::remove(fds_.begin(), fds_.end(), fd), fds_.end());
}

bool EventBinding::IsFor(const std::shared_ptr<platform::KernelObject>& object) const {
  // Without the null test, an expired object_ would match a handle that names nothing.
  return object != nullptr && object_.lock() == object;
}

std::shared_ptr<EventBinding> FindBinding(HANDLE event) {
  auto found = Bindings().find(event);
  if (found == Bindings().end()) return nullptr;
  if (found->second->IsFor(platform::LookupHandle(event))) return found->second;
  Bindings().erase(found);
  return nullptr;
}

std::shared_ptr<EventBinding> BindingFor(HANDLE event) {
  if (auto binding = FindBinding(event)) return binding;
  auto object = platform::LookupHandle(event);
  if (!object) return nullptr;
  auto binding = std::make_shared<EventBinding>(event, object);
  Bindings()[event] = binding;
  return binding;
}

// Hands the binding back so the caller can Untie it after releasing the lock.
std::shared_ptr<EventBinding> DropBinding(HANDLE event) {
  auto found = Bindings().find(event);
  if (found == Bindings().end()) return nullptr;
  auto binding = std::move(found->second);
  Bindings().erase(found);
  return binding;
}

bool Tie(const std::shared_ptr<EventBinding>& binding) {
  return platform::SetEventSignalSource(binding->event(), binding);
}

void Untie(const std::shared_ptr<EventBinding>& binding) {
  platform::SetEventSignalSource(binding->event(), nullptr);
}

void RefreshWaiters(HANDLE event) {
  // The reference taken under the lock keeps the binding alive for Tie, even if another thread
  // drops it meanwhile.
  std::shared_ptr<EventBinding> binding;
  {
    std::lock_guard guard(WinsockLock());
    binding = FindBinding(event);
  }
  if (binding) Tie(binding);
}

}  // namespace lumora::winsock
