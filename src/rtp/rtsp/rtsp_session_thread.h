// The RTSP receiver's session thread: it owns the companion library's session for the
// filter's whole lifetime. It initialises the library once; on a start request it registers
// the packet listener, hands over the configuration blocks and starts delivery; while
// delivering it asks for a health check once per period; a failure is posted to the host's
// window and retried by count and interval; a stop request stops delivery; the exit request
// finalises the library and ends the thread.
#pragma once

#include <windows.h>

#include "rtp/rtsp/rtsp_config_blocks.h"
#include "rtp/rtsp/rtsp_receiver_state.h"

// The thread's context: its address is the context the library hands back to the listener.
class COverRTSPThread {
 public:
  explicit COverRTSPThread(RtspReceiverShared* gd) : m_gd(gd) {}

  RtspReceiverShared* Shared() const { return m_gd; }
  // The request loop; returns on the exit request.
  void manage_process();

 private:
  LONG RtspDllStartLive();
  LONG RtspDllStopLive();
  // A failed start or health check: notified, the library's session stopped, then idle (no
  // retries) or a retry after the interval; the wait until then.
  DWORD AfterFailure(LONG result, LONG retryCount, DWORD retryWaitMs);
  // One start attempt, unless a stop is already on its way (see RequestSessionStop).
  BOOL TryStart(LONG* result);
  // The first failure seen while the filter is being destroyed goes to the debugger output.
  void ReportWhileDestroying(const char* format, LONG result);

  RtspReceiverShared* m_gd;
  LONG m_reserved = 0;
  CRtspStartConfig m_config;
};

DWORD WINAPI RtspThreadProc(LPVOID shared);

// Starts the thread and waits up to 10 s for it to come up: S_OK, E_FAIL (already running,
// or it did not come up) or E_OUTOFMEMORY (no thread).
HRESULT StartSessionThread(RtspReceiverShared* gd);

// The host's stop request (StopLive): the library is aborted only while a start attempt runs
// (it may block there up to the time-out), so that a delivering session is stopped by the
// thread and torn down at the camera. Waits up to the time-out setting for the thread's
// answer; FALSE when it did not come (the request is then withdrawn).
BOOL RequestSessionStop(RtspReceiverShared& gd);

// The waits of the host's side, in milliseconds: the time-out setting, 10 s when it is 0.
DWORD RtspStopWaitMs(RtspReceiverShared& gd);
