// Process-wide table of HINTERNET handles. A handle is a number, never an object address, so
// a stale handle is refused rather than aliasing a newer object. A call holds the object by
// a shared pointer for its duration, so InternetCloseHandle from another thread can remove
// the handle and cancel a blocked call at once while the object outlives that call.
#pragma once

#include <wininet.h>

#include <memory>
#include <mutex>
#include <unordered_map>

#include "inet_error.h"
#include "internet_object.h"

namespace lumora::platform::inet {

class HandleTable {
 public:
  static HandleTable& Instance();

  HINTERNET Add(std::shared_ptr<InternetObject> object, HINTERNET parent);
  std::shared_ptr<InternetObject> Find(HINTERNET handle) const;
  // The handle this one was made from; NULL for a session or an unknown handle.
  HINTERNET ParentOf(HINTERNET handle) const;
  // Removes the handle and, as WinINet does, every handle made from it, and cancels what
  // blocks on them. False for an unknown handle.
  bool Close(HINTERNET handle);

 private:
  struct Entry {
    std::shared_ptr<InternetObject> object;
    HINTERNET parent;
  };

  mutable std::mutex mutex_;
  std::unordered_map<HINTERNET, Entry> entries_;
  uintptr_t next_ = 1;
};

// The object of a handle as the type a call needs; throws ERROR_INVALID_HANDLE for an unknown
// handle and ERROR_INTERNET_INCORRECT_HANDLE_TYPE for another kind.
template <class T>
std::shared_ptr<T> FindAs(HINTERNET handle) {
  auto object = HandleTable::Instance().Find(handle);
  if (!object) Fail(ERROR_INVALID_HANDLE);
  auto typed = std::dynamic_pointer_cast<T>(object);
  if (!typed) Fail(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
  return typed;
}

}  // namespace lumora::platform::inet
