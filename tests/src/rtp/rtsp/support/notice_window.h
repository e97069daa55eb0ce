// A window of the test's thread that the receiver posts its notices to; the test reads them
// with Notices(), which takes what has been posted so far.
#pragma once

#include <windows.h>

#include <vector>

namespace rtsp_receiver_test {

struct Notice {
  WPARAM transport;
  LPARAM code;
};

class NoticeWindow {
 public:
  NoticeWindow();
  ~NoticeWindow();
  NoticeWindow(const NoticeWindow&) = delete;
  NoticeWindow& operator=(const NoticeWindow&) = delete;

  HWND Handle() const { return window_; }
  // Every WM_RTSP_NOTIFY posted so far, oldest first.
  const std::vector<Notice>& Notices();
  size_t Count(LPARAM code);

 private:
  HWND window_ = nullptr;
  std::vector<Notice> notices_;
};

}  // namespace rtsp_receiver_test
