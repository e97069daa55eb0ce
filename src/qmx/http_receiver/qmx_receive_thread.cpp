/*
 * Pulls frames from the recorder on a thread of its own, one request per cycle, as the commands'
 * events direct. A start or step builds the stream URL and runs a cycle at once; the wait that
 * cycle returns becomes the time-out after which the next one runs. Pause and stop set that
 * time-out to infinite, so the thread then sleeps until a command comes. Stream client, settings,
 * frame queue and events all live in the shared block, which the thread keeps alive through its
 * own shared_ptr.
 */
#include "qmx/http_receiver/qmx_receive_thread.h"

#include <wininet.h>

#include <new>

#include "qmx/http_receiver/qmx_receiver_shared.h"

namespace {

constexpr DWORD kNoOpenRequestPauseMs = 100;

// The stream client as a cycle sees it.
class CStreamExchange final : public IQmxStreamExchange {
 public:
  explicit CStreamExchange(QmxReceiverShared& shared) : m_shared(shared), m_client(shared.streamClient) {}

  BOOL Open() override { return m_client.SendHttpRequest() && m_client.m_request != nullptr; }
  void Close() override { CloseHttpSession(&m_client); }

  // Adds to *have only after the whole read succeeded, so a transfer that breaks off midway leaves
  // the count as it was.
  BOOL ReadBody(BYTE* buffer, DWORD capacity, DWORD* have) override {
    InternetAttemptConnect(0);
    if (m_client.m_request == nullptr) {
      m_shared.clock.Pause(kNoOpenRequestPauseMs);
      return FALSE;
    }
    // Stays 0 when GetLength throws, so a failed query ends like an empty reply. The value only
    // tells whether there is anything to read, not how much.
    ULONGLONG available = 0;
    try {
      available = m_client.m_request->GetLength();
    } catch (CException* e) {
      e->Delete();
    }
    if (available == 0) return FALSE;
    // Cleared first, because the check after the loop must see only an error of this read.
    m_client.m_lastError = 0;
    DWORD read = 0;
    while (*have + read < capacity) {
      const DWORD n = ReadHttpData(&m_client, buffer + *have + read, capacity - *have - read);
      if (n == 0) break;
      read += n;
    }
    // A frame longer than the buffer is cut here; the rest goes with the request.
    if (m_client.m_lastError == kHttpErrorRead) return FALSE;
    *have += read;
    return TRUE;
  }

 private:
  QmxReceiverShared& m_shared;
  CQMX_HttpClient& m_client;
};

class CFrameOutlet final : public IQmxFrameOutlet {
 public:
  explicit CFrameOutlet(QmxReceiverShared& shared) : m_shared(shared) {}

  void QueueFrame(const BYTE* frame, DWORD length) override {
    // The cycle reuses its buffer for the next reply, so the queue gets a block of its own, which
    // is not freed here.
    BYTE* copy = new (std::nothrow) BYTE[length];
    if (copy == nullptr) {
      OutputDebugStringA("CQmxHttpReceiver: no memory for a received frame, dropped\n");
      return;
    }
    std::memcpy(copy, frame, length);
    m_shared.frames.PutData(copy, 0, length);
  }

  void TakeReceivedHeader(const BYTE* frame) override {
    CAutoLock guard(&m_shared.infoLock);
    m_shared.received.TakeReceived(frame);
  }

 private:
  QmxReceiverShared& m_shared;
};

// The stream URL for the play state, with the UID only, and the connection settings.
void BuildStreamUrl(QmxReceiverShared& shared) {
  // Runs only on a start or step: cycles begun by the time-out keep this URL and connection, so a
  // changed port or UID counts from the next start or step.
  const QmxReceiverSettings settings = shared.Snapshot();
  CString url = settings.urls[shared.words.playState == kQmxStateLive ? kQmxLiveStreamUrl : kQmxPlayStreamUrl];
  if (!settings.uid.IsEmpty()) {
    url += QuerySeparator(url);
    url += "UID=";
    url += EncodeQueryValue(settings.uid);
  }
  CQMX_HttpClient& client = shared.streamClient;
  client.m_url = url;
  client.m_port = static_cast<DWORD>(settings.port);
  client.m_proxyMode = static_cast<DWORD>(settings.proxyMode);
  client.m_proxyHost = settings.proxyServer;
  client.m_proxyPort = static_cast<DWORD>(settings.proxyPort);
  // A setting of 5 becomes 5000 here.
  client.m_timeout = static_cast<DWORD>(settings.timeout) * 1000;
}

DWORD Run(QmxReceiverShared& shared) {
  CQmxReceiveCycle cycle(shared.clock);
  shared.words.playState = kQmxStateIdle;
  cycle.SetState(kQmxReceiveIdle);
  // This first acknowledgement tells the starter that the thread is ready; without a buffer the
  // thread ends with 1 instead.
  if (!cycle.BufferMade() || !SetEvent(shared.ackEvent)) return 1;
  CStreamExchange exchange(shared);
  CFrameOutlet outlet(shared);
  const HANDLE events[] = {shared.startEvent, shared.stepEvent, shared.pauseEvent, shared.stopEvent, shared.exitEvent};
  DWORD timeout = INFINITE;
  for (;;) {
    // An abort from a command after this point cuts the cycle that follows the wait.
    shared.streamClient.ClearAbort();
    // With several events set, the lowest index wins: a pending start is served before a stop.
    const DWORD wait = WaitForMultipleObjects(5, events, FALSE, timeout);
    BOOL step = FALSE;
    switch (wait) {
      case WAIT_OBJECT_0:
        BuildStreamUrl(shared);
        cycle.SetState(kQmxReceiveOpen);
        break;
      case WAIT_OBJECT_0 + 1:
        BuildStreamUrl(shared);
        cycle.SetState(kQmxReceiveOpen);
        ResetEvent(shared.startEvent);  // a start that was pending goes with the step
        step = TRUE;
        break;
      case WAIT_OBJECT_0 + 2:
        SetEvent(shared.ackEvent);
        timeout = INFINITE;
        continue;
      case WAIT_OBJECT_0 + 3:
        // The request in progress was cut by the command itself.
        cycle.SetState(kQmxReceiveClose);
        SetEvent(shared.ackEvent);
        timeout = INFINITE;
        continue;
      case WAIT_TIMEOUT:
        break;
      default:  // the exit, or a wait that failed
        cycle.Release();
        shared.words.playState = kQmxStateIdle;
        SetEvent(shared.ackEvent);
        return 0;
    }
    // Cycle settings are fetched anew for each cycle, unlike the URL.
    const LONG next = cycle.Run(exchange, outlet, shared.CycleSettings(), step);
    // A step is acknowledged only after its cycle, when a frame it read has been through the
    // outlet. The infinite time-out keeps it to one cycle, even if that failed.
    if (step) {
      SetEvent(shared.ackEvent);
      timeout = INFINITE;
    } else {
      // A wait of 66 runs the next cycle after 66 ms; kWaitForCommand (-1) means no further cycle
      // until an event.
      timeout = next >= 0 ? static_cast<DWORD>(next) : INFINITE;
    }
  }
}

DWORD WINAPI ReceiveThreadProc(LPVOID parameter) {
  // Takes over the heap-made shared_ptr, so the thread's share is dropped when Run returns.
  std::unique_ptr<std::shared_ptr<QmxReceiverShared>> shared(static_cast<std::shared_ptr<QmxReceiverShared>*>(parameter));
  return Run(**shared);
}

}  // namespace

HANDLE StartQmxReceiveThread(const std::shared_ptr<QmxReceiverShared>& shared) {
  auto* share = new (std::nothrow) std::shared_ptr<QmxReceiverShared>(shared);
  if (share == nullptr) return nullptr;
  HANDLE thread = CreateThread(nullptr, 0, ReceiveThreadProc, share, 0, nullptr);
  // Without a thread nobody else would free the share; once the thread exists, it belongs to
  // ReceiveThreadProc.
  if (thread == nullptr) delete share;
  return thread;
}
