#include "qmx/http_receiver/qmx_keep_alive.h"

#include <new>

#include "qmx/http_receiver/qmx_receiver_shared.h"

namespace {

constexpr DWORD kStartWaitMs = 10000;
constexpr DWORD kStopWaitMs = 30000;

BOOL SendKeepAlive(QmxReceiverShared& shared, const CString& url) {
  CommandAnswer answer;
  return shared.commands.SendOnce(url, shared.RequestSettings(QmxPlayTime{}), kQmxUidPart, &answer);
}

void Loop(QmxReceiverShared& shared) {
  // The stop first: a tick that came meanwhile does not delay it.
  const HANDLE events[] = {shared.keepAliveStop, shared.keepAliveTimer};
  constexpr DWORD kTick = WAIT_OBJECT_0 + 1;
  DWORD timeout = INFINITE;
  LONG failures = 0;
  for (;;) {
    const DWORD wait = WaitForMultipleObjects(2, events, FALSE, timeout);
    if (wait != kTick && wait != WAIT_TIMEOUT) return;  // the stop, or a failed wait
    const QmxReceiverSettings settings = shared.Snapshot();
    const BOOL answered = SendKeepAlive(shared, settings.urls[kQmxKeepAliveUrl]);
    const DWORD retryMs = static_cast<DWORD>(settings.retryInterval) * 1000;
    if (answered) {
      failures = 0;
      timeout = INFINITE;
    } else if (wait == kTick || failures < settings.retryCount) {
      ++failures;
      timeout = retryMs;
    } else {
      failures = 0;  // the next tick tries again
      timeout = INFINITE;
    }
  }
}

DWORD Run(QmxReceiverShared& shared) {
  shared.keepAliveRunning = 1;
  if (!SetEvent(shared.keepAliveAck)) {
    shared.RaiseNotice();
    shared.keepAliveRunning = 0;
    return 1;
  }
  LONG interval = 30;
  {
    CAutoLock guard(&shared.settingsLock);
    interval = shared.settings.keepAliveInterval;
  }
  LARGE_INTEGER due;
  due.QuadPart = 1;  // absolute, long past: the first tick at once
  if (!SetWaitableTimer(shared.keepAliveTimer, &due, interval * 1000, nullptr, nullptr, FALSE)) {
    shared.RaiseNotice();
    shared.keepAliveRunning = 0;
    return 1;
  }
  Loop(shared);
  CancelWaitableTimer(shared.keepAliveTimer);
  shared.keepAliveRunning = 0;
  return 0;
}

DWORD WINAPI KeepAliveThreadProc(LPVOID parameter) {
  std::unique_ptr<std::shared_ptr<QmxReceiverShared>> shared(static_cast<std::shared_ptr<QmxReceiverShared>*>(parameter));
  return Run(**shared);
}

}  // namespace

HRESULT StartQmxKeepAlive(const std::shared_ptr<QmxReceiverShared>& shared) {
  std::lock_guard<std::mutex> guard(shared->keepAliveLock);
  if (shared->keepAliveRunning) return E_FAIL;
  if (shared->keepAliveThread != nullptr) {  // one that ended by itself
    CloseHandle(shared->keepAliveThread);
    shared->keepAliveThread = nullptr;
  }
  auto* share = new (std::nothrow) std::shared_ptr<QmxReceiverShared>(shared);
  if (share == nullptr) return E_OUTOFMEMORY;
  HANDLE thread = CreateThread(nullptr, 0, KeepAliveThreadProc, share, 0, nullptr);
  if (thread == nullptr) {
    delete share;
    return E_OUTOFMEMORY;
  }
  WaitForSingleObject(shared->keepAliveAck, kStartWaitMs);
  ResetEvent(shared->keepAliveAck);
  if (shared->keepAliveRunning) {
    shared->keepAliveThread = thread;
    return S_OK;
  }
  CloseHandle(thread);
  return E_FAIL;
}

HRESULT StopQmxKeepAlive(QmxReceiverShared& shared, BOOL abortRequest) {
  std::lock_guard<std::mutex> guard(shared.keepAliveLock);
  if (!shared.keepAliveRunning || shared.keepAliveThread == nullptr) return E_FAIL;
  if (!SetEvent(shared.keepAliveStop)) return E_FAIL;
  if (abortRequest) AbortHttpRequest(&shared.commandClient);
  const BOOL ended = WaitForSingleObject(shared.keepAliveThread, kStopWaitMs) == WAIT_OBJECT_0;
  CloseHandle(shared.keepAliveThread);
  shared.keepAliveThread = nullptr;
  if (!ended) {
    // Its stop stays signalled for it to see; it keeps its share of the block until it ends.
    OutputDebugStringA("CQmxHttpReceiver: the keep-alive thread did not end within 30 s, left running\n");
    return E_FAIL;
  }
  ResetEvent(shared.keepAliveStop);
  return shared.keepAliveRunning ? E_FAIL : S_OK;
}
