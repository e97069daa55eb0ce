// ShowWindow, MoveWindow, SetWindowPos, GetWindowRect, GetClientRect, InvalidateRect,
// UpdateWindow. Nothing is drawn: rectangles and visibility are kept, and the window hears
// WM_SHOWWINDOW, WM_MOVE and WM_SIZE when they change (the client area is the whole window).
#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>

#include "kernel/window_table.h"

using namespace lumora::platform;

namespace {

// Returns FALSE so that callers can set the error and leave in one expression.
BOOL FailInvalidWindow() {
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return FALSE;
}

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

// For messages whose answer does not matter. Like any send, it must happen with WindowLock
// released.
void Notify(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT ignored;
  SendToWindow(hwnd, message, wparam, lparam, &ignored);
}

// Applies a new rectangle and visibility; false when there is no such window.
bool Apply(HWND hwnd, const RECT* rect, const bool* visible) {
  // Both states are copied under one hold of the lock and compared after it is released. The
  // messages then describe this change even if a handler moves the window again. A null `rect` or
  // `visible` leaves that part as it was.
  RECT before{};
  RECT after{};
  bool was_visible = false;
  {
    std::lock_guard guard(WindowLock());
    Window* window = FindWindowLocked(hwnd);
    if (window == nullptr) return false;
    before = window->rect;
    was_visible = (window->style & WS_VISIBLE) != 0;
    if (rect != nullptr) window->rect = *rect;
    if (visible != nullptr) window->style = *visible ? window->style | WS_VISIBLE : window->style & ~WS_VISIBLE;
    after = window->rect;
  }
  if (visible != nullptr && *visible != was_visible) Notify(hwnd, WM_SHOWWINDOW, *visible, 0);
  // Only real changes are announced: going from {0,0,100,50} to {10,0,110,50} sends WM_MOVE with
  // (10,0) and no WM_SIZE.
  if (after.left != before.left || after.top != before.top) {
    Notify(hwnd, WM_MOVE, 0, MAKELPARAM(after.left, after.top));
  }
  if (Width(after) != Width(before) || Height(after) != Height(before)) {
    // The width goes in the low word and the height in the high word, so 100 by 50 is sent as
    // 0x00320064.
    Notify(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(Width(after), Height(after)));
  }
  return true;
}

bool Lookup(HWND hwnd, RECT* rect, bool* visible) {
  std::lock_guard guard(WindowLock());
  Window* window = FindWindowLocked(hwnd);
  if (window == nullptr) return false;
  *rect = window->rect;
  *visible = (window->style & WS_VISIBLE) != 0;
  return true;
}

}  // namespace

extern "C" BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
  RECT rect;
  bool was_visible = false;
  if (!Lookup(hWnd, &rect, &was_visible)) return FailInvalidWindow();
  // Each command other than SW_HIDE counts as showing, SW_MINIMIZE included.
  const bool visible = nCmdShow != SW_HIDE;
  Apply(hWnd, nullptr, &visible);
  // The result is the earlier visibility and not success, so showing a hidden window returns
  // FALSE.
  return was_visible ? TRUE : FALSE;
}

extern "C" BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL) {
  const RECT rect{X, Y, X + nWidth, Y + nHeight};
  return Apply(hWnd, &rect, nullptr) ? TRUE : FailInvalidWindow();
}

extern "C" BOOL WINAPI SetWindowPos(HWND hWnd, HWND, int X, int Y, int cx, int cy, UINT uFlags) {
  RECT rect;
  bool visible = false;
  if (!Lookup(hWnd, &rect, &visible)) return FailInvalidWindow();
  if (!(uFlags & SWP_NOMOVE)) {
    // The right side is worked out before the assignment, so the size still comes from the old
    // edges: {0,0,100,50} moved to (10,20) becomes {10,20,110,70}.
    rect = {X, Y, X + Width(rect), Y + Height(rect)};
  }
  if (!(uFlags & SWP_NOSIZE)) {
    // Has to follow the move, as it measures from the new left and top. With cx 30 and cy 40 the
    // example above ends as {10,20,40,60}.
    rect.right = rect.left + cx;
    rect.bottom = rect.top + cy;
  }
  if (uFlags & SWP_SHOWWINDOW) visible = true;
  // Tested last, so hiding wins when both flags are given.
  if (uFlags & SWP_HIDEWINDOW) visible = false;
  return Apply(hWnd, &rect, &visible) ? TRUE : FailInvalidWindow();
}

extern "C" BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
  if (lpRect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard guard(WindowLock());
  Window* window = FindWindowLocked(hWnd);
  if (window == nullptr) return FailInvalidWindow();
  // Screen coordinates: a child's rectangle is relative to its parent's client area.
  RECT rect = window->rect;
  // Adds each ancestor's left and top to both edges, which keeps the size: a child at {5,5,25,15}
  // in a parent at {100,50,300,200} gives {105,55,125,65}. Owners are not followed, since an owned
  // window has no parent to be relative to.
  for (Window* parent = FindWindowLocked(window->parent); parent != nullptr;
       parent = FindWindowLocked(parent->parent)) {
    rect.left += parent->rect.left;
    rect.right += parent->rect.left;
    rect.top += parent->rect.top;
    rect.bottom += parent->rect.top;
  }
  *lpRect = rect;
  return TRUE;
}

extern "C" BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
  RECT rect;
  bool visible;
  if (lpRect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Only the size is used, so {10,20,110,70} yields {0,0,100,50}; the visibility is fetched and
  // ignored.
  if (!Lookup(hWnd, &rect, &visible)) return FailInvalidWindow();
  *lpRect = {0, 0, Width(rect), Height(rect)};
  return TRUE;
}

extern "C" BOOL WINAPI InvalidateRect(HWND hWnd, const RECT*, BOOL) {
  // NULL stands for every window, as on Windows.
  return hWnd == nullptr || IsWindow(hWnd) ? TRUE : FailInvalidWindow();
}

// Checks the handle and nothing more; no WM_PAINT is sent from here.
extern "C" BOOL WINAPI UpdateWindow(HWND hWnd) { return IsWindow(hWnd) ? TRUE : FailInvalidWindow(); }
