// The one process-wide name table of kernel objects, shared by every kind (events, mutexes,
// semaphores, waitable timers) as on Windows. A name lives while an object that bears it
// lives, that is while a handle to it (or a running wait on it) exists.
#pragma once

#include <kernel_object.h>
#include <windef.h>

#include <functional>
#include <string>

namespace lumora::platform {

// A kernel object that may carry a name; its destructor gives the name up.
class NamedKernelObject : public KernelObject {
 public:
  ~NamedKernelObject() override;
  const std::string& name() const { return name_; }

 private:
  friend class NameTable;
  std::string name_;
};

class NameTable {
 public:
  // Opens the object of that name when `same_kind` accepts it (ERROR_ALREADY_EXISTS),
  // fails when another kind holds the name (ERROR_INVALID_HANDLE), else makes one with
  // `make` (ERROR_SUCCESS). A NULL or empty name makes an unnamed object. Returns a new
  // handle or NULL, with the last error set.
  static HANDLE CreateOrOpen(LPCSTR name,
                             const std::function<bool(const KernelObject&)>& same_kind,
                             const std::function<std::shared_ptr<NamedKernelObject>()>& make);
  // A new handle to the object of that name: ERROR_FILE_NOT_FOUND when there is none,
  // ERROR_INVALID_HANDLE when it is of another kind.
  static HANDLE Open(LPCSTR name, const std::function<bool(const KernelObject&)>& same_kind);

  static void Release(const std::string& name);
};

template <class T>
bool IsKind(const KernelObject& object) {
  return dynamic_cast<const T*>(&object) != nullptr;
}

}  // namespace lumora::platform
