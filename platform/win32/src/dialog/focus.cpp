// The keyboard focus, one per thread as Windows keeps it per message queue. Moving it sends
// WM_KILLFOCUS to the window that loses it and then WM_SETFOCUS to the one that gains it;
// the controls turn these into their EN_/CBN_/LBN_/BN_ focus notifications.
#include "control_window.h"

#include <map>
#include <mutex>

namespace lumora::dialog {
namespace {

class FocusTable {
 public:
  static FocusTable& Instance() {
    static FocusTable* table = new FocusTable;  // windows may be destroyed during exit
    return *table;
  }

  HWND Get(DWORD thread) {
    std::lock_guard lock(mutex_);
    auto it = focus_.find(thread);
    return it == focus_.end() ? nullptr : it->second;
  }

  void Set(DWORD thread, HWND hwnd) {
    std::lock_guard lock(mutex_);
    if (hwnd == nullptr) {
      focus_.erase(thread);
    } else {
      focus_[thread] = hwnd;
    }
  }

  void Forget(HWND hwnd) {
    std::lock_guard lock(mutex_);
    std::erase_if(focus_, [hwnd](const auto& entry) { return entry.second == hwnd; });
  }

 private:
  std::mutex mutex_;
  std::map<DWORD, HWND> focus_;
};

}  // namespace

void ForgetFocus(HWND hwnd) { FocusTable::Instance().Forget(hwnd); }

}  // namespace lumora::dialog

extern "C" {

HWND WINAPI GetFocus(void) {
  auto& table = lumora::dialog::FocusTable::Instance();
  DWORD thread = GetCurrentThreadId();
  HWND focus = table.Get(thread);
  if (focus != nullptr && !IsWindow(focus)) {
    table.Set(thread, nullptr);
    focus = nullptr;
  }
  return focus;
}

// The focus can only be given to a window of the calling thread, as a thread's queue only
// holds the focus among its own windows. NULL takes the focus away from every window.
HWND WINAPI SetFocus(HWND hWnd) {
  DWORD thread = GetCurrentThreadId();
  if (hWnd != nullptr && !IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (hWnd != nullptr && GetWindowThreadProcessId(hWnd, nullptr) != thread) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  HWND previous = GetFocus();
  if (previous == hWnd) return previous;
  lumora::dialog::FocusTable::Instance().Set(thread, hWnd);
  if (previous != nullptr) SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
  if (hWnd != nullptr && GetFocus() == hWnd) {
    SendMessageA(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  }
  return previous;
}

}  // extern "C"
