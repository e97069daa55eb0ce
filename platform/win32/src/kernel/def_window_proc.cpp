// DefWindowProc: the window text lives in the window (WM_NCCREATE, WM_SETTEXT,
// WM_GETTEXT, WM_GETTEXTLENGTH) and WM_CLOSE destroys the window, as on Windows.
#include <winuser.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "kernel/window_table.h"

using namespace lumora::platform;

namespace {

// A null text or an integer in place of a string pointer is stored as the empty string. The lock
// is held from the lookup through the assignment, so the window cannot be changed in between by
// another holder of the lock.
LRESULT SetText(HWND hwnd, LPCSTR text) {
  std::lock_guard guard(WindowLock());
  Window* window = FindWindowLocked(hwnd);
  if (window == nullptr) return FALSE;
  window->text = text == nullptr || IsIntegerName(text) ? "" : text;
  return TRUE;
}

LRESULT CopyText(HWND hwnd, size_t capacity, LPSTR buffer) {
  // Also keeps capacity - 1 below from wrapping around when the capacity is zero.
  if (buffer == nullptr || capacity == 0) return 0;
  std::lock_guard guard(WindowLock());
  Window* window = FindWindowLocked(hwnd);
  const std::string text = window == nullptr ? "" : window->text;
  // One place is reserved for the terminator, which the result does not count: "Hello" with a
  // capacity of 4 is copied as "Hel" and returns 3. An unknown window reads as empty text.
  const size_t copied = std::min(text.size(), capacity - 1);
  memcpy(buffer, text.data(), copied);
  buffer[copied] = '\0';
  return static_cast<LRESULT>(copied);
}

LRESULT TextLength(HWND hwnd) {
  std::lock_guard guard(WindowLock());
  Window* window = FindWindowLocked(hwnd);
  return window == nullptr ? 0 : static_cast<LRESULT>(window->text.size());
}

}  // namespace

extern "C" LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  switch (Msg) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      if (create != nullptr) SetText(hWnd, create->lpszName);
      // TRUE lets the creation go on; FALSE from WM_NCCREATE would make it fail.
      return TRUE;
    }
    case WM_SETTEXT: return SetText(hWnd, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT: return CopyText(hWnd, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH: return TextLength(hWnd);
    // Reached only if the window's own procedure passes WM_CLOSE on, so a program can keep its
    // window open by handling the message itself.
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    case WM_QUERYENDSESSION: return TRUE;
    default: return 0;
  }
}

// A null procedure answers 0 instead of being called.
extern "C" LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg,
                                          WPARAM wParam, LPARAM lParam) {
  return lpPrevWndFunc == nullptr ? 0 : lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}
