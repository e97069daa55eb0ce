#include "playback_notices.h"

#include <atomic>
#include <future>

#include "lumora/lumora.h"
#include "playback_output.h"

namespace {

constexpr char kWindowClass[] = "LumoraHostPlaybackNotices";

// How many of each WZF reader notice the window has printed (the codes are below 64).
std::atomic<unsigned> g_wzfNoticesSeen[64];

struct NamedNotice {
  UINT message;
  WPARAM code;
  const char* name;
};

const NamedNotice kNotices[] = {
    {WM_JPEGHTTP_NOTIFY, kJpegHttpPlaybackContinues, "playback continues after the end was shown"},
    {WM_JPEGHTTP_NOTIFY, kJpegHttpBatchEndShown, "end of a playback batch shown"},
    {WM_JPEGHTTP_NOTIFY, kJpegHttpPlaybackEnded, "playback reached its end"},
    {WM_JPEGHTTP_NOTIFY, kJpegHttpEndMarker, "end marker in the stream"},
    {WM_JPEGHTTP_NOTIFY, kJpegHttpMarkerTag14, "picture carries tag 14"},
    {WM_JPEGHTTP_NOTIFY, kJpegHttpMarkerTag15, "picture carries tag 15"},
    {WM_JPEGHTTP_NOTIFY, kJpegHttpAliveFailed, "alive check failed"},
    {WM_JPEGHTTP_NOTIFY, kJpegHttpAliveBack, "alive check answered again"},
    {WM_JPEGHTTP_NOTIFY, kJpegHttpConnectionFailed, "connection failed for good"},
    {WM_JPEGHTTP_CHANNEL, kJpegHttpOtherCodec, "the channel streams another codec"},
    {WM_JPEGHTTP_CHANNEL, kJpegHttpOtherCodecFound, "the stream turned out to carry another codec"},
};

const char* RtspNoticeName(LPARAM code) {
  switch (code) {
    case kRtspNoticeInvalidCall: return "the client library refused the call";
    case kRtspNoticeBadAnswer: return "an answer of the camera could not be used";
    case kRtspNoticeRefused: return "refused (4xx), a wrong account among them";
    case kRtspNoticeServerError: return "server error (5xx)";
    case kRtspNoticeUnavailable: return "service unavailable (503)";
    case kRtspNoticeNetwork: return "no connection, connection lost or no answer in time";
    default: return "another failure";
  }
}

LRESULT CALLBACK NoticeProcedure(HWND window, UINT message, WPARAM code, LPARAM detail) {
  if (message == WM_WZF_NOTIFY && GetWindowLongPtrA(window, GWLP_USERDATA) == static_cast<LONG_PTR>(NoticeSource::kWzfReader)) {
    PrintLine("notice wzf %u %s (detail %ld)", static_cast<unsigned>(code), WzfNoticeName(code), static_cast<long>(detail));
    if (code < std::size(g_wzfNoticesSeen)) ++g_wzfNoticesSeen[code];
    return 0;
  }
  if (message == WM_RTSP_NOTIFY) {
    PrintLine("notice rtsp %ld %s (over %s)", static_cast<long>(detail), RtspNoticeName(detail),
              code == kRtspNotifyTcp ? "TCP" : "UDP");
    return 0;
  }
  if (message == WM_JPEGHTTP_NOTIFY || message == WM_JPEGHTTP_CHANNEL) {
    PrintLine("notice 0x%04x %u %s (detail %ld)", message, static_cast<unsigned>(code), NoticeName(message, code),
              static_cast<long>(detail));
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(window, message, code, detail);
}

void PumpNotices(std::promise<HWND>* made, NoticeSource source) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = NoticeProcedure;
  windowClass.lpszClassName = kWindowClass;
  RegisterClassA(&windowClass);  // fails harmlessly when an earlier window registered it
  HWND window = CreateWindowExA(0, kWindowClass, "playback notices", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                nullptr);
  if (window != nullptr) SetWindowLongPtrA(window, GWLP_USERDATA, static_cast<LONG_PTR>(source));
  made->set_value(window);
  if (window == nullptr) return;
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
}

}  // namespace

NoticeWindow::NoticeWindow(NoticeSource source) {
  std::promise<HWND> made;
  std::future<HWND> window = made.get_future();
  thread_ = std::thread(PumpNotices, &made, source);
  window_ = window.get();
}

NoticeWindow::~NoticeWindow() {
  // WM_CLOSE reaches DefWindowProc on the window's own thread, which destroys the window; its
  // WM_DESTROY ends the pump.
  if (window_ != nullptr) PostMessageA(window_, WM_CLOSE, 0, 0);
  thread_.join();
}

const char* NoticeName(UINT message, WPARAM code) {
  for (const NamedNotice& notice : kNotices) {
    if (notice.message == message && notice.code == code) return notice.name;
  }
  return "";
}

unsigned WzfNoticesSeen(WPARAM code) { return code < std::size(g_wzfNoticesSeen) ? g_wzfNoticesSeen[code].load() : 0; }

const char* WzfNoticeName(WPARAM code) {
  switch (code) {
    case kWzfNoticeRangeStartReached: return "reverse play reached the range start";
    case kWzfNoticeRangeEndReached: return "forward play reached the range end";
    default: return "";
  }
}
