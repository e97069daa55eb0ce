// The notification window the receivers post their notices to (the JPEG receivers' playback
// notices, the RTSP receiver's failures). A window's posted messages wait in the queue of the
// thread that made it, so the window lives on a thread of its own that pumps them while the
// command loop blocks on the keyboard or in a command.
#pragma once

#include <windows.h>

#include <thread>

// Whose notices the window prints: WM_USER + 1 is the JPEG receivers' message and the WZF
// reader's alike.
enum class NoticeSource { kReceivers, kWzfReader };

class NoticeWindow {
 public:
  // Makes the window; Handle() is null when that failed.
  explicit NoticeWindow(NoticeSource source = NoticeSource::kReceivers);
  ~NoticeWindow();  // closes it and waits for its thread
  NoticeWindow(const NoticeWindow&) = delete;
  NoticeWindow& operator=(const NoticeWindow&) = delete;

  HWND Handle() const { return window_; }

 private:
  std::thread thread_;
  HWND window_ = nullptr;
};

// "batch end shown" for WM_JPEGHTTP_NOTIFY 27, and so on; empty for codes without a name.
// The WZF reader's names: "range end reached" for 24, and so on.
const char* WzfNoticeName(WPARAM code);
// How many WZF reader notices of that code the window has printed so far.
unsigned WzfNoticesSeen(WPARAM code);
const char* NoticeName(UINT message, WPARAM code);
