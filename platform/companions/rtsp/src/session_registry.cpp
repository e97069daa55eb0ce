/*
 * Keeps the sessions in one static table under one mutex and hands out handles for them. Lookups
 * return a shared_ptr, so a session outlives its removal for as long as a caller still holds it.
 */
#include "session_registry.h"

#include <map>
#include <mutex>
#include <random>

namespace lumora_rtsp {
namespace {

struct Registry {
  std::mutex lock;
  std::map<LONG, std::shared_ptr<RtspSession>> sessions;
  LONG next = 1;
  std::mt19937 random{std::random_device{}()};
};

// Ends with the library: sessions still open then are stopped by their destructors.
Registry& Sessions() {
  static Registry registry;
  return registry;
}

uint32_t DrawRandom() {
  Registry& registry = Sessions();
  std::lock_guard<std::mutex> guard(registry.lock);
  return static_cast<uint32_t>(registry.random());
}

}  // namespace

LONG AddSession() {
  // Built before the lock is taken: DrawRandom locks the same mutex, which is not recursive.
  auto session = std::make_shared<RtspSession>(DrawRandom);
  Registry& registry = Sessions();
  std::lock_guard<std::mutex> guard(registry.lock);
  LONG handle = registry.next;
  while (handle == 0 || registry.sessions.count(handle) > 0) ++handle;
  // Counting goes on after the last handle, so one just removed is not reused at once.
  registry.next = handle + 1 > 0 ? handle + 1 : 1;
  registry.sessions[handle] = std::move(session);
  return handle;
}

std::shared_ptr<RtspSession> FindSession(const LONG* handle) {
  if (handle == nullptr) return nullptr;
  Registry& registry = Sessions();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto found = registry.sessions.find(*handle);
  return found != registry.sessions.end() ? found->second : nullptr;
}

std::shared_ptr<RtspSession> RemoveSession(LONG handle) {
  Registry& registry = Sessions();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto found = registry.sessions.find(handle);
  if (found == registry.sessions.end()) return nullptr;
  // Moved out so that the session's destructor cannot run under the registry lock.
  std::shared_ptr<RtspSession> session = std::move(found->second);
  registry.sessions.erase(found);
  return session;
}

}  // namespace lumora_rtsp
