// The window system's state: registered classes and live windows, under one lock (as the
// USER lock on Windows). Window procedures are never called with the lock held. HWND values
// count up and are never reused, so a stale HWND fails instead of reaching a newer window.
#pragma once

#include <windef.h>
#include <winuser.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumora::platform {

class MessageQueue;

struct WindowClass {
  std::string name;
  std::string menu_name;
  ATOM atom = 0;
  WNDCLASSEXA info{};  // lpszClassName and lpszMenuName point into the strings above
  int windows = 0;
};

struct Window {
  HWND hwnd = nullptr;
  std::shared_ptr<WindowClass> window_class;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  HWND parent = nullptr;  // for WS_CHILD windows
  HWND owner = nullptr;   // for top-level windows made with a parent
  bool message_only = false;
  LONG_PTR id = 0;
  LONG_PTR user_data = 0;
  HINSTANCE instance = nullptr;
  std::vector<unsigned char> extra;
  std::string text;
  RECT rect{};  // relative to the parent's client area, or to the screen
  DWORD thread_id = 0;
  std::weak_ptr<MessageQueue> queue;
  std::vector<HWND> children;  // in creation order
  bool destroying = false;
};

std::mutex& WindowLock();
Window* FindWindowLocked(HWND hwnd);
HWND AddWindowLocked(std::unique_ptr<Window> window);
// Unlinks the window from its parent and forgets it (its children are not touched).
void RemoveWindowLocked(HWND hwnd);
std::vector<HWND> AllWindowsLocked();
// Top-level windows (not children, not message-only) in creation order; takes the lock.
std::vector<HWND> TopLevelWindows();

// A class or window name given as a number below 65536 (MAKEINTATOM, MAKEINTRESOURCE).
inline bool IsIntegerName(LPCSTR name) { return (reinterpret_cast<uintptr_t>(name) >> 16) == 0; }

// Registered classes, in registration order.
std::vector<std::shared_ptr<WindowClass>>& ClassesLocked();
std::shared_ptr<WindowClass> FindClassLocked(LPCSTR name_or_atom);

// The thread ended: its windows (and their children) disappear without messages, since no
// thread is left to run their procedures.
void DestroyWindowsOfThread(DWORD tid);

// Same-thread or cross-thread delivery to a window procedure. The error is ERROR_SUCCESS,
// ERROR_INVALID_WINDOW_HANDLE (no such window, or its thread ended) or ERROR_TIMEOUT.
struct SendOptions {
  DWORD timeout_ms = 0xFFFFFFFF;
  bool answer_incoming = true;  // answer messages sent to this thread while waiting
};
DWORD SendToWindow(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result,
                   const SendOptions& options = {});
// Answers every message other threads have sent to the calling thread's windows.
void AnswerSentMessages();

// A window's owner thread, or 0 when there is no such window.
DWORD WindowThread(HWND hwnd);

}  // namespace lumora::platform
