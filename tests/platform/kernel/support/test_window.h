// A window class for the message tests: its procedure records what it received and on which
// thread, and answers WM_USER + 1 with wParam + lParam.
#pragma once

#include <windows.h>

#include <mutex>
#include <vector>

namespace kernel_test {

struct Received {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  DWORD thread;
};

class MessageLog {
 public:
  void Add(const Received& received);
  std::vector<Received> Take();
  std::vector<UINT> Messages();

 private:
  std::mutex lock_;
  std::vector<Received> received_;
};

// The class "KernelTestWindow" (registered once); every window of it logs into Log().
const char* TestWindowClass();
MessageLog& Log();
HWND CreateTestWindow(HWND parent = nullptr, DWORD style = 0, int id = 0);

}  // namespace kernel_test
