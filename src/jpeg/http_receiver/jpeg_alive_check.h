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
  CJpegAliveCheck(JpegReceiverState& state, CHttpClientBase* client);
  ~CJpegAliveCheck();
  CJpegAliveCheck(const CJpegAliveCheck&) = delete;
  CJpegAliveCheck& operator=(const CJpegAliveCheck&) = delete;

  // E_FAIL when already running or the thread did not report its start within 10 s;
  // E_OUTOFMEMORY when no thread could be made.
  HRESULT Start();
  // E_FAIL when not running or the thread is still running after the waits and the abort of
  // its request: it is then left running, and this object must not be freed (see
  // LeaveToAliveCheck).
  HRESULT Stop();
  LONG Running() const { return m_running; }
  // The thread ended (or never ran): the object may be freed.
  BOOL Ended() const { return m_thread == nullptr && !m_leftRunning; }

  static DWORD WINAPI ThreadProc(LPVOID parameter);

 private:
  friend void LeaveToAliveCheck(JpegReceiverState&, JpegReceiverState*, CHttpClientBase*);

  DWORD Run();
  void Loop();
  BOOL Poll(char* answer);
  void Post(WPARAM code);
  // At the thread's end: a check left running frees what it was left, once it has it.
  void EndLeftRunning();
  void FreeLeftRunning();

  JpegReceiverState& m_state;
  CHttpClientBase* m_client;
  HANDLE m_thread = nullptr;
  HANDLE m_startedEvent = nullptr;
  HANDLE m_exitEvent = nullptr;
  HANDLE m_timer = nullptr;
  std::atomic<LONG> m_running{0};
  // Under the left-running lock: the thread was left running, its Run has returned, and what
  // the receiver left to it (freed with the check).
  BOOL m_leftRunning = FALSE;
  BOOL m_runEnded = FALSE;
  BOOL m_handedOver = FALSE;
  JpegReceiverState* m_ownedState = nullptr;
  CHttpClientBase* m_ownedClient = nullptr;
};

// The receivers' alive checks, one per receiver state. Start makes the check when it has none;
// Stop frees it once its thread has ended. The polls go through `client` under the state's
// request lock.
HRESULT StartAliveCheck(JpegReceiverState& state, CHttpClientBase* client);
HRESULT StopAliveCheck(JpegReceiverState& state);
// 1 while the receiver's alive-check thread runs.
LONG AliveCheckRunning(JpegReceiverState& state);
// A receiver whose stop left the alive-check thread running hands it what that thread uses
// and the receiver no longer may: the state (none when the receive thread, left running too,
// keeps it) and the command client. The thread frees them when it ends.
void LeaveToAliveCheck(JpegReceiverState& state, JpegReceiverState* ownedState, CHttpClientBase* ownedClient);
// Alive-check threads left running whose end is still awaited.
size_t AliveChecksLeftRunning();
