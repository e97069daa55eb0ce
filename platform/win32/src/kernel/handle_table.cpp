// The process-wide handle table. Handle values count up in steps of four, as Windows
// handles do, and are never reused, so a stale handle fails instead of reaching a newer
// object. Objects are destroyed outside the table lock: a destructor may take other locks
// (the name table) and must not run under this one.
#include <kernel_object.h>

#include <atomic>
#include <unordered_map>

#include "kernel/pseudo_handles.h"
#include "kernel/thread_object.h"
#include "kernel/thread_state.h"

namespace lumora::platform {
namespace {

struct HandleTable {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
  uintptr_t next = 0x100;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;  // outlives every static destructor
  return *table;
}

}  // namespace

const std::shared_ptr<ProcessObject>& ProcessObject::Instance() {
  static const auto* process = new std::shared_ptr<ProcessObject>(std::make_shared<ProcessObject>());
  return *process;
}

HANDLE InsertHandle(std::shared_ptr<KernelObject> object) {
  if (!object) return nullptr;
  HandleTable& table = Table();
  std::lock_guard guard(table.lock);
  const uintptr_t value = table.next;
  table.next += 4;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
  if (handle == CurrentThreadPseudoHandle()) return ThreadState::Current().object();
  if (handle == CurrentProcessPseudoHandle()) return ProcessObject::Instance();
  HandleTable& table = Table();
  std::lock_guard guard(table.lock);
  auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
  return found == table.objects.end() ? nullptr : found->second;
}

bool RemoveHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> dropped;  // released after the lock
  HandleTable& table = Table();
  std::lock_guard guard(table.lock);
  auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (found == table.objects.end()) return false;
  dropped = std::move(found->second);
  table.objects.erase(found);
  return true;
}

}  // namespace lumora::platform
