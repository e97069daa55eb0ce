/*
 * Records the messages that reach windows of one class, so that tests can check what arrived and
 * on which thread. CreateTestWindow registers the class on first use, the window procedure adds to
 * the shared log, and tests drain it through Take or Messages. A mutex guards the log, as windows
 * on different threads may write to it.
 */
#include "test_window.h"

#include <algorithm>
#include <utility>

namespace kernel_test {
namespace {

LRESULT CALLBACK Record(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  Log().Add({message, wparam, lparam, GetCurrentThreadId()});
  if (message == WM_USER + 1) return static_cast<LRESULT>(wparam) + lparam;
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

}  // namespace

void MessageLog::Add(const Received& received) {
  std::lock_guard guard(lock_);
  received_.push_back(received);
}

std::vector<Received> MessageLog::Take() {
  std::lock_guard guard(lock_);
  return std::exchange(received_, {});
}

// Goes through Take, so this empties the log too; parameters and thread ids are lost with it.
std::vector<UINT> MessageLog::Messages() {
  std::vector<UINT> messages;
  for (const Received& received : Take()) messages.push_back(received.message);
  return messages;
}

MessageLog& Log() {
  static MessageLog log;
  return log;
}

const char* TestWindowClass() {
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Record;
    wc.cbWndExtra = 16;
    wc.lpszClassName = "KernelTestWindow";
    return RegisterClassA(&wc) != 0;
  }();
  return registered ? "KernelTestWindow" : nullptr;
}

HWND CreateTestWindow(HWND parent, DWORD style, int id) {
  return CreateWindowExA(0, TestWindowClass(), "test", style, 0, 0, 100, 50, parent,
                         reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

}  // namespace kernel_test
