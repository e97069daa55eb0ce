// The HTTP thread: the keep-alive request at once and then every keep-alive interval, retries
// after a failure, and the notices that tell the host when the device stops answering (200) and
// when it answers again (201).
#include <memory>

#include "common/session_request.h"
#include "rtp/receiver/channel_threads.h"
#include "rtp/receiver/keep_alive_monitor.h"
#include "rtp/receiver/rtp_http_query.h"

namespace {

class CHttpSenderThread {
 public:
  explicit CHttpSenderThread(RtpReceiverData& data) : m_data(data), m_http(data.http) {}
  void Run();

 private:
  BOOL ArmKeepAliveTimer(LONG intervalSeconds);
  void KeepAliveLoop(CKeepAliveMonitor* monitor);
  BOOL SendKeepAlive();
  void Post(const CKeepAliveMonitor::Step& step);
  void Failed() {
    m_data.events.Raise(EC_USER + 1, static_cast<LONG_PTR>(GetLastError()), 0);
    m_http.running = 0;
  }

  RtpReceiverData& m_data;
  HttpSenderBlock& m_http;
};

BOOL CHttpSenderThread::ArmKeepAliveTimer(LONG intervalSeconds) {
  LARGE_INTEGER due{};
  due.QuadPart = 1;  // absolute and long past: the first tick comes at once
  return SetWaitableTimer(m_http.keepAliveTimer, &due, intervalSeconds * 1000, nullptr, nullptr, FALSE);
}

BOOL CHttpSenderThread::SendKeepAlive() {
  CString path;
  {
    CAutoLock guard(&m_data.settingsLock);
    path = m_http.keepAlivePath.c_str();
  }
  CommandAnswer answer;
  return BuildHttpQuery(m_data, path, kRtpQuerySession, &answer, FALSE);
}

void CHttpSenderThread::Post(const CKeepAliveMonitor::Step& step) {
  HWND window = nullptr;
  {
    CAutoLock guard(&m_data.settingsLock);
    window = m_http.notifyWindow;
  }
  if (window == nullptr) return;
  if (step.postSilent) PostMessageA(window, WM_RTPRECEIVER_DEVICE, kRtpReceiverDeviceSilent, 0);
  if (step.postBack) PostMessageA(window, WM_RTPRECEIVER_DEVICE, kRtpReceiverDeviceBack, 0);
}

void CHttpSenderThread::KeepAliveLoop(CKeepAliveMonitor* monitor) {
  const HANDLE handles[2] = {m_http.stopEvent, m_http.keepAliveTimer};
  for (;;) {
    const DWORD wait = WaitForMultipleObjects(2, handles, FALSE, monitor->WaitMs());
    if (wait == WAIT_OBJECT_0 || wait == WAIT_FAILED) return;
    // The stop event is looked at again before a request, and breaks one (by its abort).
    if (WaitForSingleObject(m_http.stopEvent, 0) == WAIT_OBJECT_0) return;
    if (wait == WAIT_OBJECT_0 + 1) {
      Post(monitor->OnTick(SendKeepAlive()));
    } else if (wait == WAIT_TIMEOUT) {
      Post(monitor->OnRetry(SendKeepAlive()));
    }
  }
}

void CHttpSenderThread::Run() {
  LONG interval = 30;
  LONG retryCount = 3;
  LONG retryInterval = 30;
  {
    CAutoLock guard(&m_data.settingsLock);
    interval = m_http.keepAliveInterval;
    retryCount = m_http.retryCount;
    retryInterval = m_http.retryInterval;
  }
  if (!ReportThreadStarted(m_http.running, m_http.startedEvent, TRUE)) {
    Failed();
    return;
  }
  if (!ArmKeepAliveTimer(interval)) {
    Failed();
    return;
  }
  CKeepAliveMonitor monitor(retryCount, static_cast<DWORD>(retryInterval) * 1000);
  KeepAliveLoop(&monitor);
  CancelWaitableTimer(m_http.keepAliveTimer);
  m_http.running = 0;
}

}  // namespace

DWORD WINAPI HttpSenderThreadProc(LPVOID parameter) { return RunThread<CHttpSenderThread>(parameter); }
