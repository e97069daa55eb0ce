#include "jpeg/http_receiver/jpeg_alive_check.h"

#include <map>
#include <memory>
#include <mutex>
#include <new>

#include "common/session_request.h"
#include "lumora/jpeg_http_receiver.h"

namespace {

constexpr DWORD kStartWaitMs = 10000;
constexpr DWORD kEndWaitMs = 30000;
constexpr DWORD kAbortedEndDefaultMs = 10000;

struct AliveCheckSettings {
  CString url;
  LONG intervalSeconds = 30;
  LONG retryCount = 0;
  LONG retryIntervalSeconds = 0;
  LONG timeoutSeconds = 0;
};

AliveCheckSettings ReadSettings(JpegReceiverState& state) {
  AliveCheckSettings out;
  CAutoLock guard(&state.settingsLock);
  out.url = state.settings.aliveCheckUrl;
  out.intervalSeconds = state.settings.aliveCheckInterval;
  out.retryCount = state.settings.retryCount;
  out.retryIntervalSeconds = state.settings.retryInterval;
  out.timeoutSeconds = state.settings.timeout;
  return out;
}

// Alive checks by receiver state, under a lock of their own.
struct CheckTable {
  std::mutex lock;
  std::map<JpegReceiverState*, CJpegAliveCheck*> checks;
};

// The receivers' checks; the lock is held across a start or stop.
CheckTable& Registry() {
  static CheckTable table;
  return table;
}

// Checks whose thread was left running; the lock also guards their left-running fields and is
// never held while waiting for a thread.
CheckTable& LeftRunning() {
  static CheckTable table;
  return table;
}

std::mutex& LeftLock() { return LeftRunning().lock; }

void FreeReceiverParts(JpegReceiverState* state, CHttpClientBase* client) {
  if (client != nullptr) CloseHttpSession(client);
  delete client;
  delete state;
}

}  // namespace

CJpegAliveCheck::CJpegAliveCheck(JpegReceiverState& state, CHttpClientBase* client)
    : m_state(state), m_client(client) {
  m_startedEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  m_exitEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  m_timer = CreateWaitableTimerA(nullptr, FALSE, nullptr);
}

CJpegAliveCheck::~CJpegAliveCheck() {
  for (HANDLE handle : {m_startedEvent, m_exitEvent, m_timer}) {
    if (handle != nullptr) CloseHandle(handle);
  }
}

HRESULT CJpegAliveCheck::Start() {
  if (m_running == 1 || m_leftRunning) return E_FAIL;
  if (m_startedEvent == nullptr || m_exitEvent == nullptr || m_timer == nullptr) return E_OUTOFMEMORY;
  m_thread = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
  if (m_thread == nullptr) return E_OUTOFMEMORY;
  WaitForSingleObject(m_startedEvent, kStartWaitMs);
  if (!ResetEvent(m_startedEvent) || m_running != 1) {
    // A thread that failed its start ends at once; it is waited for so that nothing it
    // touches is freed under it.
    WaitForSingleObject(m_thread, kEndWaitMs);
    CloseHandle(m_thread);
    m_thread = nullptr;
    return E_FAIL;
  }
  return S_OK;
}

HRESULT CJpegAliveCheck::Stop() {
  if (m_running == 0 || m_thread == nullptr || !SetEvent(m_exitEvent)) return E_FAIL;
  if (WaitForSingleObject(m_thread, kEndWaitMs) != WAIT_OBJECT_0) {
    // A poll blocked in the client: closing its request handle makes the call fail at once.
    AbortHttpRequest(m_client);
    const LONG timeout = ReadSettings(m_state).timeoutSeconds;
    const DWORD wait = timeout == 0 ? kAbortedEndDefaultMs : static_cast<DWORD>(timeout) * 1000;
    if (WaitForSingleObject(m_thread, wait) != WAIT_OBJECT_0) {
      // Terminating would leave the client's lock and the request half-freed; the thread is
      // left running with everything it uses, and frees it when it ends.
      std::lock_guard<std::mutex> guard(LeftLock());
      if (!m_runEnded) {
        OutputDebugStringA("CJpegHttpReceiver: the alive-check thread did not end, left running\n");
        m_leftRunning = TRUE;
        LeftRunning().checks[&m_state] = this;
        return E_FAIL;
      }
    }
    WaitForSingleObject(m_thread, INFINITE);  // it has left its loop: only its return is due
  }
  CloseHandle(m_thread);
  m_thread = nullptr;
  if (!ResetEvent(m_exitEvent)) return E_FAIL;
  return m_running != 0 ? E_FAIL : S_OK;
}

DWORD WINAPI CJpegAliveCheck::ThreadProc(LPVOID parameter) {
  auto* check = static_cast<CJpegAliveCheck*>(parameter);
  const DWORD result = check->Run();
  check->EndLeftRunning();  // the check may be gone from here on
  return result;
}

void CJpegAliveCheck::EndLeftRunning() {
  BOOL freeNow = FALSE;
  {
    std::lock_guard<std::mutex> guard(LeftLock());
    m_runEnded = TRUE;
    freeNow = m_leftRunning && m_handedOver;
    if (freeNow) LeftRunning().checks.erase(&m_state);
  }
  if (freeNow) FreeLeftRunning();
}

// The receiver is gone and the thread has ended: the check, its thread handle and what the
// receiver left to it go.
void CJpegAliveCheck::FreeLeftRunning() {
  JpegReceiverState* state = m_ownedState;
  CHttpClientBase* client = m_ownedClient;
  HANDLE thread = m_thread;
  delete this;
  FreeReceiverParts(state, client);
  if (thread != nullptr) CloseHandle(thread);
}

DWORD CJpegAliveCheck::Run() {
  m_running = 1;
  if (!SetEvent(m_startedEvent)) {
    m_running = 0;
    return 0;
  }
  const LONG interval = ReadSettings(m_state).intervalSeconds;
  LARGE_INTEGER due;
  due.QuadPart = -1;  // relative: the first tick comes at once
  if (!SetWaitableTimer(m_timer, &due, interval * 1000, nullptr, nullptr, FALSE)) {
    m_running = 0;
    return 0;
  }
  Loop();
  CancelWaitableTimer(m_timer);
  m_running = 0;
  return 0;
}

void CJpegAliveCheck::Post(WPARAM code) { m_state.Notify(WM_JPEGHTTP_NOTIFY, code, 0); }

BOOL CJpegAliveCheck::Poll(char* answer) {
  SessionRequestSettings settings = m_state.CommandSettings();
  CString decorated;
  if (!BuildSessionUrl(ReadSettings(m_state).url, settings, DWORD{kSessionPart}, &decorated)) return FALSE;
  DWORD size = kCommandAnswerBytes;
  answer[0] = '\0';
  CAutoLock guard(&m_state.requestLock);
  m_client->ClearAbort();
  return SendCommandRequestOnce(settings, m_client, decorated, &size, answer);
}

void CJpegAliveCheck::Loop() {
  std::unique_ptr<char[]> answer(new (std::nothrow) char[kCommandAnswerBytes + 1]);
  if (answer == nullptr) return;
  LONG failures = 0;      // n
  BOOL reported = FALSE;  // R: a 200 went out and no 201 yet
  BOOL firstCycle = TRUE; // F
  DWORD wait = INFINITE;  // T
  HANDLE events[2] = {m_exitEvent, m_timer};
  for (;;) {
    const DWORD woke = WaitForMultipleObjects(2, events, FALSE, wait);
    if (woke == WAIT_OBJECT_0 || woke == WAIT_FAILED) return;
    const BOOL tick = woke == WAIT_OBJECT_0 + 1;
    if (tick && m_state.connected == 0) {  // nothing to keep before the stream is connected
      failures = 0;
      wait = INFINITE;
      firstCycle = TRUE;
      continue;
    }
    const AliveCheckSettings settings = ReadSettings(m_state);
    if (Poll(answer.get())) {
      if (reported) Post(kJpegHttpAliveBack);
      reported = FALSE;
      if (tick) failures = 0;
      wait = INFINITE;
      firstCycle = TRUE;
      continue;
    }
    if (tick) {
      if (failures == 0) {
        Post(kJpegHttpAliveFailed);
        reported = TRUE;
      } else if (failures == 2 && firstCycle) {
        Post(kJpegHttpAliveFailed);
        failures = 0;
        reported = TRUE;
        firstCycle = FALSE;
      }
      ++failures;
      wait = static_cast<DWORD>(settings.retryIntervalSeconds) * 1000;
      continue;
    }
    if (failures >= settings.retryCount) {  // retries used up: wait for the next tick
      wait = INFINITE;
      firstCycle = TRUE;
      continue;
    }
    ++failures;
    wait = static_cast<DWORD>(settings.retryIntervalSeconds) * 1000;
    if (firstCycle) {
      Post(kJpegHttpAliveFailed);
      failures = 0;
      reported = TRUE;
    }
    firstCycle = FALSE;
  }
}

HRESULT StartAliveCheck(JpegReceiverState& state, CHttpClientBase* client) {
  std::lock_guard<std::mutex> guard(Registry().lock);
  CJpegAliveCheck*& check = Registry().checks[&state];
  if (check == nullptr) check = new (std::nothrow) CJpegAliveCheck(state, client);
  if (check == nullptr) {
    Registry().checks.erase(&state);
    return E_OUTOFMEMORY;
  }
  const HRESULT hr = check->Start();
  if (check->Running() == 0 && check->Ended()) {
    delete check;
    Registry().checks.erase(&state);
  }
  return hr;
}

HRESULT StopAliveCheck(JpegReceiverState& state) {
  std::lock_guard<std::mutex> guard(Registry().lock);
  auto found = Registry().checks.find(&state);
  if (found == Registry().checks.end()) return E_FAIL;
  CJpegAliveCheck* check = found->second;
  const HRESULT hr = check->Stop();
  const BOOL ended = check->Ended();
  if (ended) delete check;  // a check left running keeps everything it uses
  if (ended || hr != S_OK) Registry().checks.erase(found);
  return hr;
}

LONG AliveCheckRunning(JpegReceiverState& state) {
  std::lock_guard<std::mutex> guard(Registry().lock);
  auto found = Registry().checks.find(&state);
  return found == Registry().checks.end() ? 0 : found->second->Running();
}

void LeaveToAliveCheck(JpegReceiverState& state, JpegReceiverState* ownedState, CHttpClientBase* ownedClient) {
  CJpegAliveCheck* check = nullptr;
  BOOL ended = FALSE;
  {
    std::lock_guard<std::mutex> guard(LeftLock());
    auto found = LeftRunning().checks.find(&state);
    if (found != LeftRunning().checks.end()) {
      check = found->second;
      check->m_handedOver = TRUE;
      check->m_ownedState = ownedState;
      check->m_ownedClient = ownedClient;
      ended = check->m_runEnded;
      if (ended) LeftRunning().checks.erase(found);
    }
  }
  if (check == nullptr) {  // no thread was left running: nothing uses them any more
    FreeReceiverParts(ownedState, ownedClient);
  } else if (ended) {  // it ended meanwhile: only its return is due
    WaitForSingleObject(check->m_thread, INFINITE);
    check->FreeLeftRunning();
  }
}

size_t AliveChecksLeftRunning() {
  std::lock_guard<std::mutex> guard(LeftLock());
  return LeftRunning().checks.size();
}
