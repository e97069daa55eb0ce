// A message-only window on the test's thread, for filters that post their notifications to a
// host's window: Pump() reads what came, WaitFor() pumps until a message arrives. Header-only,
// so that any test area can hold one.
#pragma once

#include <windows.h>

#include <chrono>
#include <thread>
#include <vector>

namespace lumora::test {

struct PostedMessage {
  UINT message;
  WPARAM code;
  LPARAM detail;
};

class NotifyWindow {
 public:
  NotifyWindow() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &Procedure;
    windowClass.lpszClassName = kClass;
    RegisterClassA(&windowClass);
    window_ = CreateWindowExA(0, kClass, "notify", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  }
  ~NotifyWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
  }
  NotifyWindow(const NotifyWindow&) = delete;
  NotifyWindow& operator=(const NotifyWindow&) = delete;

  HWND Handle() const { return window_; }
  const std::vector<PostedMessage>& Pump() {
    MSG message;
    while (PeekMessageA(&message, window_, 0, 0, PM_REMOVE)) seen_.push_back({message.message, message.wParam, message.lParam});
    return seen_;
  }
  // Pumps until a message with `code` came (true) or the time-out passed.
  bool WaitFor(UINT message, WPARAM code, DWORD timeoutMs) { return WaitForCount(message, code, 1, timeoutMs); }
  bool WaitForCount(UINT message, WPARAM code, int count, DWORD timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
      if (Count(message, code) >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    return Count(message, code) >= count;
  }
  int Count(UINT message, WPARAM code) {
    int n = 0;
    for (const PostedMessage& m : Pump()) n += m.message == message && m.code == code ? 1 : 0;
    return n;
  }

 private:
  static constexpr char kClass[] = "LumoraTestNotifyWindow";
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    return DefWindowProcA(window, message, w, l);
  }

  HWND window_ = nullptr;
  std::vector<PostedMessage> seen_;
};

}  // namespace lumora::test
