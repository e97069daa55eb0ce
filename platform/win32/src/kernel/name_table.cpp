/*
 * Maps names to weak references, so the table finds a named object without keeping it alive; the
 * handles and running waits do that. Creating looks up or makes the object under the table lock,
 * then inserts a handle after releasing it. The object's destructor comes back to remove its
 * entry, which takes the same lock, so a last reference must not be dropped while that lock is
 * held.
 */
#include "kernel/name_table.h"

#include <errhandlingapi.h>
#include <winerror.h>

#include <cstring>
#include <mutex>
#include <unordered_map>

namespace lumora::platform {
namespace {

struct Names {
  std::mutex lock;
  std::unordered_map<std::string, std::weak_ptr<NamedKernelObject>> objects;
};

Names& Table() {
  static Names* names = new Names;  // outlives every static destructor
  return *names;
}

// Reads at most MAX_PATH + 1 characters: a name of 260 passes, one of 261 or more is refused.
bool IsTooLong(LPCSTR name) { return strnlen(name, MAX_PATH + 1) > MAX_PATH; }

HANDLE Fail(DWORD error) {
  SetLastError(error);
  return nullptr;
}

}  // namespace

NamedKernelObject::~NamedKernelObject() {
  if (!name_.empty()) NameTable::Release(name_);
}

HANDLE NameTable::CreateOrOpen(LPCSTR name,
                               const std::function<bool(const KernelObject&)>& same_kind,
                               const std::function<std::shared_ptr<NamedKernelObject>()>& make) {
  if (name == nullptr || *name == '\0') {
    std::shared_ptr<NamedKernelObject> object = make();
    if (!object) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    SetLastError(ERROR_SUCCESS);
    return InsertHandle(std::move(object));
  }
  if (IsTooLong(name)) return Fail(ERROR_FILENAME_EXCED_RANGE);

  std::shared_ptr<NamedKernelObject> object;  // released after the lock: it may be the last
  DWORD result = ERROR_SUCCESS;
  {
    Names& names = Table();
    std::lock_guard guard(names.lock);
    // A missing name gets an empty slot here, which reads just like one whose object has died.
    auto& slot = names.objects[name];
    object = slot.lock();
    if (object) {
      result = same_kind(*object) ? ERROR_ALREADY_EXISTS : ERROR_INVALID_HANDLE;
    } else {
      // Making it under the lock keeps two threads from each creating an object of the same name.
      object = make();
      if (!object) {
        names.objects.erase(name);
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
      }
      object->name_ = name;
      slot = object;
    }
  }
  if (result == ERROR_INVALID_HANDLE) return Fail(result);
  HANDLE handle = InsertHandle(object);
  // Set after InsertHandle, so that nothing in between can overwrite what the caller reads.
  SetLastError(result);
  return handle;
}

HANDLE NameTable::Open(LPCSTR name, const std::function<bool(const KernelObject&)>& same_kind) {
  if (name == nullptr || *name == '\0') return Fail(ERROR_INVALID_PARAMETER);
  if (IsTooLong(name)) return Fail(ERROR_FILENAME_EXCED_RANGE);
  std::shared_ptr<NamedKernelObject> object;
  {
    Names& names = Table();
    std::lock_guard guard(names.lock);
    auto found = names.objects.find(name);
    if (found != names.objects.end()) object = found->second.lock();
  }
  if (!object) return Fail(ERROR_FILE_NOT_FOUND);
  if (!same_kind(*object)) return Fail(ERROR_INVALID_HANDLE);
  return InsertHandle(std::move(object));
}

void NameTable::Release(const std::string& name) {
  Names& names = Table();
  std::lock_guard guard(names.lock);
  auto found = names.objects.find(name);
  // A new object may already have taken the name since this one's last handle closed.
  if (found != names.objects.end() && found->second.expired()) names.objects.erase(found);
}

}  // namespace lumora::platform
