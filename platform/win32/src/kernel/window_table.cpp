#include "kernel/window_table.h"

#include <strings.h>

#include <algorithm>
#include <map>

#include "kernel/message_queue.h"

namespace lumora::platform {
namespace {

struct WindowSystem {
  std::mutex lock;
  std::map<uintptr_t, std::unique_ptr<Window>> windows;  // in creation order
  uintptr_t next_hwnd = 0x10010;
};

WindowSystem& System() {
  static WindowSystem* system = new WindowSystem;  // outlives every static destructor
  return *system;
}

void CollectTreeLocked(HWND hwnd, std::vector<HWND>& out) {
  Window* window = FindWindowLocked(hwnd);
  if (window == nullptr) return;
  out.push_back(hwnd);
  for (HWND child : window->children) CollectTreeLocked(child, out);
}

}  // namespace

std::mutex& WindowLock() { return System().lock; }

Window* FindWindowLocked(HWND hwnd) {
  auto& windows = System().windows;
  auto found = windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return found == windows.end() ? nullptr : found->second.get();
}

HWND AddWindowLocked(std::unique_ptr<Window> window) {
  WindowSystem& system = System();
  const uintptr_t value = system.next_hwnd;
  system.next_hwnd += 2;
  window->hwnd = reinterpret_cast<HWND>(value);
  if (Window* parent = FindWindowLocked(window->parent)) parent->children.push_back(window->hwnd);
  window->window_class->windows++;
  system.windows.emplace(value, std::move(window));
  return reinterpret_cast<HWND>(value);
}

void RemoveWindowLocked(HWND hwnd) {
  auto& windows = System().windows;
  auto found = windows.find(reinterpret_cast<uintptr_t>(hwnd));
  if (found == windows.end()) return;
  if (Window* parent = FindWindowLocked(found->second->parent)) {
    std::erase(parent->children, hwnd);
  }
  found->second->window_class->windows--;
  windows.erase(found);
}

std::vector<HWND> AllWindowsLocked() {
  std::vector<HWND> all;
  for (auto& [value, window] : System().windows) all.push_back(window->hwnd);
  return all;
}

std::vector<HWND> TopLevelWindows() {
  std::lock_guard guard(WindowLock());
  std::vector<HWND> top;
  for (auto& [value, window] : System().windows) {
    if (!(window->style & WS_CHILD) && !window->message_only) top.push_back(window->hwnd);
  }
  return top;
}

std::shared_ptr<WindowClass> FindClassLocked(LPCSTR name_or_atom) {
  if (name_or_atom == nullptr) return nullptr;
  for (auto& window_class : ClassesLocked()) {
    const bool match =
        IsIntegerName(name_or_atom)
            ? window_class->atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name_or_atom))
            : strcasecmp(window_class->name.c_str(), name_or_atom) == 0;
    if (match) return window_class;
  }
  return nullptr;
}

void DestroyWindowsOfThread(DWORD tid) {
  std::lock_guard guard(WindowLock());
  std::vector<HWND> doomed;
  for (HWND hwnd : AllWindowsLocked()) {
    Window* window = FindWindowLocked(hwnd);
    if (window != nullptr && window->thread_id == tid) CollectTreeLocked(hwnd, doomed);
  }
  for (HWND hwnd : doomed) RemoveWindowLocked(hwnd);
}

DWORD WindowThread(HWND hwnd) {
  std::lock_guard guard(WindowLock());
  Window* window = FindWindowLocked(hwnd);
  return window == nullptr ? 0 : window->thread_id;
}

}  // namespace lumora::platform
