// The alive-check thread of a JPEG HTTP receiver: while a session is held it polls the
// device's alive-check URL at the alive-check interval through the receiver's command client
// (under the receiver's request lock, so a poll never overlaps a host command) and tells the
// notification window when the device stops answering (200) and when it answers again (201).
#pragma once

#include <streams.h>

#include <atomic>

#include "common/http_client.h"
#include "jpeg/http_receiver/jpeg_receiver_state.h"

class CJpegAliveCheck {
 public:
  CJpegAliveCheck(JpegReceiverState& state, CHttpClientBase* client, CCritSec* requestLock);
  ~CJpegAliveCheck();
  CJpegAliveCheck(const CJpegAliveCheck&) = delete;
  CJpegAliveCheck& operator=(const CJpegAliveCheck&) = delete;

  // E_FAIL when already running or the thread did not report its start within 10 s;
  // E_OUTOFMEMORY when no thread could be made.
  HRESULT Start();
  // E_FAIL when not running or the thread is still running after the waits and the abort of
  // its request (it is then left running, and this object must not be freed).
  HRESULT Stop();
  LONG Running() const { return m_running; }
  // The thread ended (or never ran): the object may be freed.
  BOOL Ended() const { return m_thread == nullptr && !m_leftRunning; }

  static DWORD WINAPI ThreadProc(LPVOID parameter);

 private:
  DWORD Run();
  void Loop();
  BOOL Poll(char* answer);
  void Post(WPARAM code);

  JpegReceiverState& m_state;
  CHttpClientBase* m_client;
  CCritSec* m_requestLock;
  HANDLE m_thread = nullptr;
  HANDLE m_startedEvent = nullptr;
  HANDLE m_exitEvent = nullptr;
  HANDLE m_timer = nullptr;
  std::atomic<LONG> m_running{0};
  BOOL m_leftRunning = FALSE;
};

// The receivers' alive checks, one per receiver state. Start makes the check when it has none;
// Stop frees it once its thread has ended.
HRESULT StartAliveCheck(JpegReceiverState& state, CHttpClientBase* client, CCritSec* requestLock);
HRESULT StopAliveCheck(JpegReceiverState& state);
// 1 while the receiver's alive-check thread runs.
LONG AliveCheckRunning(JpegReceiverState& state);
