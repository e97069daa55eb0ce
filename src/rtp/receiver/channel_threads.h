// Starting and stopping the receiver's worker threads. Every thread is handed a share of the
// data block, so that one which does not end in time keeps what it uses alive; none is ever
// terminated from outside.
//
// Start: refused while the guard channel runs (the channel itself for the RTCP channels, the
// RTCP send channel for the RTP receive channel); the thread is made, and the start succeeds
// when it reports running within 10 s (a thread that could not open its sockets reports so at
// once and ends). Stop: the stop event, then up to 30 s for the thread to end.
#pragma once

#include <windows.h>

#include <memory>

#include "rtp/receiver/rtp_receiver_data.h"

struct RtpThreadContext {
  std::shared_ptr<RtpReceiverData> data;
};

DWORD WINAPI RtpReceiveThreadProc(LPVOID context);
DWORD WINAPI RtcpSendThreadProc(LPVOID context);
DWORD WINAPI RtcpReceiveThreadProc(LPVOID context);
DWORD WINAPI HttpSenderThreadProc(LPVOID context);

HRESULT StartChannelThread(const std::shared_ptr<RtpReceiverData>& data, RtpChannelKind kind);
HRESULT StopChannelThread(RtpReceiverData& data, RtpChannelKind kind);
HRESULT StartHttpThread(const std::shared_ptr<RtpReceiverData>& data);
HRESULT StopHttpThread(RtpReceiverData& data);

// The body of a thread procedure: the channel object made over the context's data block, run,
// and the context freed when it returns.
template <class Channel>
DWORD RunThread(LPVOID parameter) {
  std::unique_ptr<RtpThreadContext> context(static_cast<RtpThreadContext*>(parameter));
  Channel(*context->data).Run();
  return 0;
}

// Arms the session's RTCP timer `dueMs` from now (relative, no period); EC_USER+1 with
// GetLastError when it cannot be set.
BOOL ArmRtcpTimer(RtpReceiverData& data, DWORD dueMs);

// A thread's start report: its running state, then its started event (the order the start
// contract reads them in). FALSE when the event cannot be signalled.
BOOL ReportThreadStarted(std::atomic<LONG>& running, HANDLE startedEvent, BOOL started);
