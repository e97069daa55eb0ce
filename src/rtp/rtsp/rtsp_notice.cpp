#include "rtp/rtsp/rtsp_notice.h"

#include "lumora/rtsp_client_library.h"

LONG RtspNoticeCode(LONG libraryResult) {
  switch (libraryResult) {
    case RTSP_E_UNAVAILABLE:
      return kRtspNoticeUnavailable;
    case RTSP_E_SERVER_ERROR:
      return kRtspNoticeServerError;
    case RTSP_E_UNAUTHORIZED:
    case RTSP_E_REFUSED:
      return kRtspNoticeRefused;
    case RTSP_E_BAD_ANSWER:
      return kRtspNoticeBadAnswer;
    case RTSP_E_TIMED_OUT:
    case RTSP_E_CONNECTION_LOST:
    case RTSP_E_CANNOT_CONNECT:
    case RTSP_E_CANNOT_RESOLVE:
      return kRtspNoticeNetwork;
    case RTSP_E_INVALID_CALL:
      return kRtspNoticeInvalidCall;
    default:
      return kRtspNoticeOther;
  }
}

WPARAM RtspNoticeTransport(LONG transportMode) { return transportMode == 2 ? kRtspNotifyTcp : kRtspNotifyUdp; }

void PostRtspNotice(RtspReceiverShared& gd, LONG code) {
  HWND window = nullptr;
  LONG mode = 0;
  {
    CAutoLock guard(&gd.settingsLock);
    window = gd.notifyWindow;
    mode = gd.transportMode;
  }
  if (window != nullptr) PostMessageA(window, WM_RTSP_NOTIFY, RtspNoticeTransport(mode), code);
}

void NotifyRtspError(RtspReceiverShared& gd, LONG libraryResult) { PostRtspNotice(gd, RtspNoticeCode(libraryResult)); }
