#include "common/thread_base.h"

CThreadBase::CThreadBase() {
  InitializeCriticalSection(&m_csRunning);
  m_hTimer = CreateWaitableTimerA(nullptr, TRUE, nullptr);
}

CThreadBase::~CThreadBase() {
  // Owners send Exit first. If one did not, ask the idle thread to end here, so that the class
  // library's wait for the thread cannot hang.
  if (ThreadAlive()) Exit();
  Close();
  if (m_hTimer) CloseHandle(m_hTimer);
  DeleteCriticalSection(&m_csRunning);
}

void CThreadBase::SetRunning(BOOL running) {
  EnterCriticalSection(&m_csRunning);
  m_bRunning = running;
  LeaveCriticalSection(&m_csRunning);
}

BOOL CThreadBase::IsRunning() {
  EnterCriticalSection(&m_csRunning);
  BOOL running = m_bRunning;
  LeaveCriticalSection(&m_csRunning);
  return running;
}

BOOL CThreadBase::Start() {
  SetRunning(TRUE);
  // A thread that has ended (after Exit) is closed so that a new one can be made.
  if (ThreadExists() && !ThreadAlive()) Close();
  if (!ThreadExists()) {
    m_bExitSent = FALSE;
    Create();
  }
  CallWorker(kRun);
  return TRUE;
}

// A thread that has been sent Exit is ending even if its handle is not signalled yet.
BOOL CThreadBase::ThreadAlive() {
  return ThreadExists() && !m_bExitSent && WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT;
}

// A thread that has already ended would never answer: report the class library's failure code
// instead of waiting for a reply.
DWORD CThreadBase::Stop() { return ThreadAlive() ? CallWorker(kStop) : static_cast<DWORD>(E_FAIL); }

DWORD CThreadBase::Exit() {
  if (!ThreadAlive()) return static_cast<DWORD>(E_FAIL);
  m_bExitSent = TRUE;
  return CallWorker(kExit);
}

BOOL CThreadBase::SetTimer(LONGLONG milliseconds) {
  LARGE_INTEGER due;
  due.QuadPart = milliseconds > 0 ? -milliseconds * 10000 : -1000;
  return SetWaitableTimer(m_hTimer, &due, 0, nullptr, nullptr, FALSE);
}

DWORD CThreadBase::ThreadProc() {
  for (;;) {
    switch (GetRequest()) {
      case kRun:
        Reply(0);
        ThreadMain();
        SetRunning(FALSE);
        break;
      case kStop:
        Reply(0);
        break;
      case kExit:
        Reply(0);
        return 0;
      default:
        Reply(static_cast<DWORD>(E_NOTIMPL));
        break;
    }
  }
}
