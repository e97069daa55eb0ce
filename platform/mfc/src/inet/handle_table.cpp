#include "handle_table.h"

#include <vector>

namespace lumora::platform::inet {

HandleTable& HandleTable::Instance() {
  static HandleTable table;
  return table;
}

HINTERNET HandleTable::Add(std::shared_ptr<InternetObject> object, HINTERNET parent) {
  std::lock_guard lock(mutex_);
  // Multiples of 4 from 4 up look like the small handle values WinINet hands out.
  auto handle = reinterpret_cast<HINTERNET>(next_++ << 2);
  entries_.emplace(handle, Entry{std::move(object), parent});
  return handle;
}

std::shared_ptr<InternetObject> HandleTable::Find(HINTERNET handle) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(handle);
  return it == entries_.end() ? nullptr : it->second.object;
}

HINTERNET HandleTable::ParentOf(HINTERNET handle) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(handle);
  return it == entries_.end() ? nullptr : it->second.parent;
}

bool HandleTable::Close(HINTERNET handle) {
  std::vector<std::shared_ptr<InternetObject>> closed;
  {
    std::lock_guard lock(mutex_);
    if (!entries_.contains(handle)) return false;
    std::vector<HINTERNET> doomed{handle};
    for (size_t i = 0; i < doomed.size(); ++i) {
      for (const auto& [child, entry] : entries_)
        if (entry.parent == doomed[i]) doomed.push_back(child);
    }
    for (HINTERNET h : doomed) {
      auto it = entries_.find(h);
      closed.push_back(std::move(it->second.object));
      entries_.erase(it);
    }
  }
  // Outside the lock: cancelling wakes the blocked owner, and the last reference may go
  // here, which tears the connection down.
  for (auto& object : closed) object->Cancel();
  return true;
}

}  // namespace lumora::platform::inet
