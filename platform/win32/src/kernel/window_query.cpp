// IsWindow, IsChild, IsWindowVisible, GetParent, GetWindow, EnumChildWindows,
// GetWindowThreadProcessId.
#include <errhandlingapi.h>
#include <unistd.h>
#include <winerror.h>
#include <winuser.h>

#include <algorithm>

#include "kernel/window_table.h"

using namespace lumora::platform;

namespace {

Window* FindOrFailLocked(HWND hwnd) {
  Window* window = FindWindowLocked(hwnd);
  if (window == nullptr) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return window;
}

void CollectDescendantsLocked(const Window& window, std::vector<HWND>& out) {
  for (HWND child : window.children) {
    out.push_back(child);
    if (Window* found = FindWindowLocked(child)) CollectDescendantsLocked(*found, out);
  }
}

// The windows that share `window`'s parent (top-level windows share the desktop).
std::vector<HWND> SiblingsLocked(const Window& window) {
  if (Window* parent = FindWindowLocked(window.parent)) return parent->children;
  std::vector<HWND> top;
  for (HWND hwnd : AllWindowsLocked()) {
    const Window* other = FindWindowLocked(hwnd);
    if (!(other->style & WS_CHILD) && other->message_only == window.message_only) top.push_back(hwnd);
  }
  return top;
}

HWND SiblingLocked(const Window& window, UINT relation) {
  const std::vector<HWND> siblings = SiblingsLocked(window);
  auto self = std::find(siblings.begin(), siblings.end(), window.hwnd);
  switch (relation) {
    case GW_HWNDFIRST: return siblings.empty() ? nullptr : siblings.front();
    case GW_HWNDLAST: return siblings.empty() ? nullptr : siblings.back();
    case GW_HWNDNEXT: return self == siblings.end() || self + 1 == siblings.end() ? nullptr : *(self + 1);
    case GW_HWNDPREV: return self == siblings.begin() || self == siblings.end() ? nullptr : *(self - 1);
    default: return nullptr;
  }
}

}  // namespace

extern "C" BOOL WINAPI IsWindow(HWND hWnd) {
  std::lock_guard guard(WindowLock());
  return FindWindowLocked(hWnd) != nullptr;
}

extern "C" BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd) {
  std::lock_guard guard(WindowLock());
  for (Window* window = FindWindowLocked(hWnd); window != nullptr && (window->style & WS_CHILD);
       window = FindWindowLocked(window->parent)) {
    if (window->parent == hWndParent) return TRUE;
  }
  return FALSE;
}

extern "C" BOOL WINAPI IsWindowVisible(HWND hWnd) {
  std::lock_guard guard(WindowLock());
  // Visible means the window and every ancestor carry WS_VISIBLE, as on Windows.
  Window* window = FindWindowLocked(hWnd);
  if (window == nullptr) return FALSE;
  for (; window != nullptr; window = FindWindowLocked(window->parent)) {
    if (!(window->style & WS_VISIBLE)) return FALSE;
  }
  return TRUE;
}

extern "C" HWND WINAPI GetParent(HWND hWnd) {
  std::lock_guard guard(WindowLock());
  Window* window = FindOrFailLocked(hWnd);
  if (window == nullptr) return nullptr;
  if (window->style & WS_CHILD) return window->parent;
  return (window->style & WS_POPUP) ? window->owner : nullptr;
}

extern "C" HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
  std::lock_guard guard(WindowLock());
  Window* window = FindOrFailLocked(hWnd);
  if (window == nullptr) return nullptr;
  switch (uCmd) {
    case GW_CHILD: return window->children.empty() ? nullptr : window->children.front();
    case GW_OWNER: return window->owner;
    default: return SiblingLocked(*window, uCmd);
  }
}

extern "C" BOOL WINAPI EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (lpEnumFunc == nullptr) return FALSE;
  std::vector<HWND> windows;
  {
    std::lock_guard guard(WindowLock());
    if (Window* parent = FindWindowLocked(hWndParent)) {
      CollectDescendantsLocked(*parent, windows);
    } else if (hWndParent != nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
  }
  // With no parent it enumerates the top-level windows, as EnumWindows does.
  if (hWndParent == nullptr) windows = TopLevelWindows();
  // Windows destroyed by an earlier callback are skipped.
  for (HWND hwnd : windows) {
    if (IsWindow(hwnd) && !lpEnumFunc(hwnd, lParam)) break;
  }
  return TRUE;
}

extern "C" DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  const DWORD thread = WindowThread(hWnd);
  if (thread == 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (lpdwProcessId != nullptr) *lpdwProcessId = static_cast<DWORD>(getpid());
  return thread;
}
