// The tunnel's two halves, each a thread of the relay: the GET half opens the GET of a new
// tunnel and moves what its answer brings onto the downstream queue; the POST half posts each
// message of the upstream queue. Each makes its requests with its own CHttpClient_Rtsp, or
// with its secure transport instance while the secure mode is 1.
#pragma once

#include <windows.h>

#include "rtp/rtsp/rtsp_receiver_state.h"

DWORD WINAPI TunnelGetThreadProc(LPVOID shared);
DWORD WINAPI TunnelPostThreadProc(LPVOID shared);

// Starts a half and waits up to 10 s for it to come up; FALSE when it did not.
BOOL StartTunnelHalf(RtspReceiverShared& gd, LPTHREAD_START_ROUTINE proc, HANDLE* thread, HANDLE acknowledge,
                     const std::atomic<LONG>& alive);
// Breaks the request a half is making (from another thread).
void StopTunnelGetRequest(RtspReceiverShared& gd);
void StopTunnelPostRequest(RtspReceiverShared& gd);
// Asks a half to end and waits up to the time-out setting; FALSE when it did not end (it is
// then left running, with the shared block it uses).
BOOL EndTunnelHalf(RtspReceiverShared& gd, HANDLE* thread, HANDLE exitEvent, HANDLE acknowledge);
