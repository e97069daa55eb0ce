// The keep-alive loop's bookkeeping, apart from its thread: after each keep-alive request it
// says which notice to post (200 the device stopped answering, 201 it answers again) and how
// long to wait before retrying. A tick is the keep-alive timer; a retry is the wait after a
// failure running out.
#pragma once

#include <windows.h>

class CKeepAliveMonitor {
 public:
  struct Step {
    BOOL postSilent;  // WM_USER+1 with 200
    BOOL postBack;    // WM_USER+1 with 201
  };

  // `retryCount` tries after a failed tick, `retryIntervalMs` apart.
  CKeepAliveMonitor(LONG retryCount, DWORD retryIntervalMs) : m_retryCount(retryCount), m_retryMs(retryIntervalMs) {}

  Step OnTick(BOOL answered);
  Step OnRetry(BOOL answered);
  // What to wait for next: INFINITE (the next tick) or the retry interval.
  DWORD WaitMs() const { return m_waitMs; }

 private:
  void Restart() {
    m_first = TRUE;
    m_waitMs = INFINITE;
  }

  LONG m_retryCount;
  DWORD m_retryMs;
  LONG m_failures = 0;
  BOOL m_alarm = FALSE;
  BOOL m_first = TRUE;
  DWORD m_waitMs = INFINITE;
};
