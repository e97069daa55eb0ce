// CThreadBase: a worker thread with run, stop and exit requests, a running flag the owner can
// poll, and a one-shot waitable timer the work loop sleeps on between frames. Subclasses supply
// ThreadMain, which must return as soon as CheckRequest finds a request pending.
#pragma once

#include <streams.h>

class CThreadBase : public CAMThread {
 public:
  enum Request : DWORD { kRun = 0, kStop = 1, kExit = 2 };

  CThreadBase();
  ~CThreadBase() override;

  virtual BOOL Start();
  // Returns only after the current work loop has ended and the thread has answered.
  virtual DWORD Stop();
  virtual DWORD Exit();
  virtual BOOL IsRunning();
  // Arms the timer once, `milliseconds` from now; 0 or less arms it after 0.1 ms.
  virtual BOOL SetTimer(LONGLONG milliseconds);

 protected:
  DWORD ThreadProc() override;
  virtual void ThreadMain() {}

  HANDLE m_hTimer = nullptr;  // manual reset: stays signalled until armed again

 private:
  void SetRunning(BOOL running);
  BOOL ThreadAlive();

  CRITICAL_SECTION m_csRunning;
  BOOL m_bRunning = FALSE;
  BOOL m_bExitSent = FALSE;  // owner's thread only
};
