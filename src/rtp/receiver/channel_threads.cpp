#include "rtp/receiver/channel_threads.h"

#include <new>

#include "rtp/receiver/rtp_http_client.h"

namespace {

LPTHREAD_START_ROUTINE ProcOf(RtpChannelKind kind) {
  switch (kind) {
    case RtpChannelKind::kRtpReceive: return RtpReceiveThreadProc;
    case RtpChannelKind::kRtcpSend: return RtcpSendThreadProc;
    case RtpChannelKind::kRtcpReceive: break;
  }
  return RtcpReceiveThreadProc;
}

void ForgetThread(HANDLE* thread) {
  if (*thread != nullptr) CloseHandle(*thread);
  *thread = nullptr;
}

// Makes the thread and waits for its start report. A thread that reports a failed start is
// waited for, so that the refusal leaves no thread behind.
HRESULT LaunchAndAwait(const std::shared_ptr<RtpReceiverData>& data, LPTHREAD_START_ROUTINE proc, HANDLE* thread,
                       HANDLE startedEvent, HANDLE stopEvent, std::atomic<LONG>& running) {
  ForgetThread(thread);  // one that ended by itself
  auto* context = new (std::nothrow) RtpThreadContext{data};
  if (context == nullptr) return E_OUTOFMEMORY;
  *thread = CreateThread(nullptr, 0, proc, context, 0, nullptr);
  if (*thread == nullptr) {
    delete context;
    return E_OUTOFMEMORY;
  }
  const DWORD waited = WaitForSingleObject(startedEvent, kThreadStartWaitMs);
  if (!ResetEvent(startedEvent)) {
    ForgetThread(thread);
    return E_FAIL;
  }
  if (running != 1) {
    // Not started within the time: it is asked to end and given the stop contract's time.
    if (waited != WAIT_OBJECT_0) SetEvent(stopEvent);
    WaitForSingleObject(*thread, kThreadStopWaitMs);
    ResetEvent(stopEvent);
    ForgetThread(thread);
    return E_FAIL;
  }
  return S_OK;
}

}  // namespace

BOOL ArmRtcpTimer(RtpReceiverData& data, DWORD dueMs) {
  LARGE_INTEGER due{};
  due.QuadPart = -static_cast<LONGLONG>(dueMs) * 10000;  // 100 ns units, relative
  if (SetWaitableTimer(data.rtcpTimer, &due, 0, nullptr, nullptr, FALSE)) return TRUE;
  data.events.Raise(EC_USER + 1, static_cast<LONG_PTR>(GetLastError()), 0);
  return FALSE;
}

BOOL ReportThreadStarted(std::atomic<LONG>& running, HANDLE startedEvent, BOOL started) {
  running = started ? 1 : 0;
  return SetEvent(startedEvent);
}

HRESULT StartChannelThread(const std::shared_ptr<RtpReceiverData>& data, RtpChannelKind kind) {
  RtpChannel& channel = data->Channel(kind);
  const RtpChannel& guard = kind == RtpChannelKind::kRtpReceive ? data->rtcpSend : channel;
  if (guard.running == 1) return E_FAIL;
  return LaunchAndAwait(data, ProcOf(kind), &channel.thread, channel.startedEvent, channel.stopEvent, channel.running);
}

HRESULT StopChannelThread(RtpReceiverData& data, RtpChannelKind kind) {
  RtpChannel& channel = data.Channel(kind);
  if (channel.running == 0) {
    if (kind == RtpChannelKind::kRtpReceive) ForgetThread(&channel.thread);
    return E_FAIL;
  }
  if (!SetEvent(channel.stopEvent)) return E_FAIL;
  if (WaitForSingleObject(channel.thread, kThreadStopWaitMs) != WAIT_OBJECT_0) {
    // It keeps its share of the data block; it is never terminated.
    OutputDebugStringA("StopChannelThread: the channel thread did not end within 30 s\n");
  }
  ForgetThread(&channel.thread);
  if (!ResetEvent(channel.stopEvent)) return E_FAIL;
  return channel.running != 0 ? E_FAIL : S_OK;
}

HRESULT StartHttpThread(const std::shared_ptr<RtpReceiverData>& data) {
  HttpSenderBlock& http = data->http;
  if (http.running == 1) return E_FAIL;
  return LaunchAndAwait(data, HttpSenderThreadProc, &http.thread, http.startedEvent, http.stopEvent, http.running);
}

namespace {

void AbortRequest(RtpReceiverData& data) {
  AbortHttpRequest(data.http.client.get());
  ISecureTransport* secure = nullptr;
  {
    CAutoLock guard(&data.settingsLock);
    if (data.http.secureMode == 1) secure = data.http.secure;
  }
  if (secure != nullptr) secure->Close(1);
}

}  // namespace

HRESULT StopHttpThread(RtpReceiverData& data) {
  HttpSenderBlock& http = data.http;
  if (http.running == 0) return E_FAIL;
  if (!SetEvent(http.stopEvent)) return E_FAIL;
  // A request in progress is broken at once, rather than after the first wait: the thread ends
  // by its stop event and by the abort, and is never ended by force.
  AbortRequest(data);
  DWORD waited = WaitForSingleObject(http.thread, kThreadStopWaitMs);
  if (waited != WAIT_OBJECT_0) {
    AbortRequest(data);
    LONG timeout = 0;
    {
      CAutoLock guard(&data.settingsLock);
      timeout = http.timeout;
    }
    waited = WaitForSingleObject(http.thread, timeout == 0 ? 10000 : static_cast<DWORD>(timeout) * 1000);
  }
  if (waited != WAIT_OBJECT_0) {
    OutputDebugStringA("StopHttpThread: the HTTP thread did not end; it keeps its share of the filter's data\n");
  }
  ForgetThread(&http.thread);
  if (!ResetEvent(http.stopEvent)) return E_FAIL;
  return http.running != 0 ? E_FAIL : S_OK;
}
