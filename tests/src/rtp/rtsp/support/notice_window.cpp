/*
 * Collects the receiver's posted notices in a message-only window; they wait in the queue of the
 * thread that created it, so that same thread must call Notices() or Count().
 */
#include "notice_window.h"

#include "lumora/rtsp_receiver.h"

namespace rtsp_receiver_test {

NoticeWindow::NoticeWindow() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.lpszClassName = "LumoraRtspTestNotices";
  RegisterClassA(&windowClass);  // fails harmlessly when an earlier test registered it
  window_ = CreateWindowExA(0, windowClass.lpszClassName, "notices", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                            nullptr);
}

NoticeWindow::~NoticeWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
}

const std::vector<Notice>& NoticeWindow::Notices() {
  MSG message;
  while (PeekMessageA(&message, window_, 0, 0, PM_REMOVE)) {
    if (message.message == WM_RTSP_NOTIFY) notices_.push_back(Notice{message.wParam, message.lParam});
  }
  return notices_;
}

size_t NoticeWindow::Count(LPARAM code) {
  size_t count = 0;
  // Fetches newly posted notices first, so repeated calls can be used for polling.
  for (const Notice& notice : Notices()) count += notice.code == code;
  return count;
}

}  // namespace rtsp_receiver_test
