// The notices the session thread posts to the host's window (WM_RTSP_NOTIFY): one table from
// the library's results to the notice codes, and the transport word.
#pragma once

#include <windows.h>

#include "lumora/rtsp_receiver.h"
#include "rtp/rtsp/rtsp_receiver_state.h"

LONG RtspNoticeCode(LONG libraryResult);
WPARAM RtspNoticeTransport(LONG transportMode);

// Posts `code` to the notification window, if one is set.
void PostRtspNotice(RtspReceiverShared& gd, LONG code);
// Posts the notice of a failed library call.
void NotifyRtspError(RtspReceiverShared& gd, LONG libraryResult);
