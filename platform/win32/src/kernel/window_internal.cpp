// The window system's internal services for dialogs and controls.
#include <window_internal.h>
#include <winuser.h>

#include "kernel/window_table.h"

namespace lumora::platform {

HWND CreateChildWindow(HWND parent, const char* class_name, int id, DWORD style,
                       DWORD ex_style, const RECT& rect, const char* text, void* create_param) {
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE));
  // The rectangle's edges become a position and a size relative to the parent. The id travels as
  // the menu handle, which AddWindow stores as the child's id; widening through intptr_t keeps the
  // sign, so -1 is still found as -1.
  return CreateWindowExA(ex_style, class_name, text, style | WS_CHILD, rect.left, rect.top,
                         rect.right - rect.left, rect.bottom - rect.top, parent,
                         reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), instance,
                         create_param);
}

std::vector<HWND> ChildWindows(HWND parent) {
  std::lock_guard guard(WindowLock());
  Window* window = FindWindowLocked(parent);
  // Returns a copy, so the caller can walk it without the lock, but a handle in it may be gone by
  // the time it is used.
  return window == nullptr ? std::vector<HWND>{} : window->children;
}

HWND FindChildWindow(HWND parent, int id) {
  std::lock_guard guard(WindowLock());
  Window* window = FindWindowLocked(parent);
  if (window == nullptr) return nullptr;
  // Looks at direct children only; when ids repeat, the first in the list wins.
  for (HWND child : window->children) {
    Window* found = FindWindowLocked(child);
    if (found != nullptr && found->id == id) return child;
  }
  return nullptr;
}

// A window that is not a child was created with id 0. On failure `id` is left unwritten.
bool GetWindowId(HWND hwnd, int* id) {
  std::lock_guard guard(WindowLock());
  Window* window = FindWindowLocked(hwnd);
  if (window == nullptr) return false;
  *id = static_cast<int>(window->id);
  return true;
}

std::string WindowClassName(HWND hwnd) {
  std::lock_guard guard(WindowLock());
  Window* window = FindWindowLocked(hwnd);
  return window == nullptr ? std::string() : window->window_class->name;
}

DWORD WindowOwnerThread(HWND hwnd) { return WindowThread(hwnd); }

bool GetWindowStyle(HWND hwnd, DWORD* style) {
  std::lock_guard guard(WindowLock());
  Window* window = FindWindowLocked(hwnd);
  if (window == nullptr) return false;
  *style = window->style;
  return true;
}

bool ChangeWindowStyle(HWND hwnd, DWORD clear, DWORD set) {
  std::lock_guard guard(WindowLock());
  Window* window = FindWindowLocked(hwnd);
  if (window == nullptr) return false;
  // Clears before it sets, so a bit in both masks ends up set: 0x7 with clear 0x3 and set 0x1
  // gives 0x5. Unlike ShowWindow, changing WS_VISIBLE here sends no message.
  window->style = (window->style & ~clear) | set;
  return true;
}

// Reads the text kept in the table directly, without asking the window procedure.
bool GetStoredWindowText(HWND hwnd, std::string* text) {
  std::lock_guard guard(WindowLock());
  Window* window = FindWindowLocked(hwnd);
  if (window == nullptr) return false;
  *text = window->text;
  return true;
}

bool SetStoredWindowText(HWND hwnd, const std::string& text) {
  std::lock_guard guard(WindowLock());
  Window* window = FindWindowLocked(hwnd);
  if (window == nullptr) return false;
  // Changes only the stored copy; the window is not told.
  window->text = text;
  return true;
}

void AnswerSentMessagesOfThread() { AnswerSentMessages(); }

}  // namespace lumora::platform
