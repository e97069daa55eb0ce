// The class library's synchronisation and thread helpers: CCritSec (a recursive lock like a
// critical section), CAutoLock, CAMEvent (a Win32 event, so it can be waited on with other
// handles), CAMThread (a worker thread driven by requests and replies), and time and text
// helpers.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <strmif.h>

#include <atomic>
#include <mutex>

#define UNITS 10000000
#define MILLISECONDS (1000)
#define MILLISECONDS_TO_100NS_UNITS(lMs) (((LONGLONG)(lMs)) * (UNITS / MILLISECONDS))
#define MAX_TIME ((REFERENCE_TIME)0x7FFFFFFFFFFFFFFFLL)

#ifndef Int32x32To64
#define Int32x32To64(a, b) ((LONGLONG)(LONG)(a) * (LONGLONG)(LONG)(b))
#define UInt32x32To64(a, b) ((ULONGLONG)(DWORD)(a) * (ULONGLONG)(DWORD)(b))
#endif

class CCritSec {
 public:
  CCritSec();
  ~CCritSec();
  CCritSec(const CCritSec&) = delete;
  CCritSec& operator=(const CCritSec&) = delete;

  void Lock();
  void Unlock();

  // Whether the calling thread holds the lock (what CritCheckIn answers).
  BOOL IsOwnedByCurrentThread() const;

 private:
  std::recursive_mutex m_mutex;
  std::atomic<DWORD> m_owner{0};
  DWORD m_lockCount = 0;
};

BOOL WINAPI CritCheckIn(CCritSec* pcCrit);
BOOL WINAPI CritCheckIn(const CCritSec* pcCrit);
BOOL WINAPI CritCheckOut(CCritSec* pcCrit);
BOOL WINAPI CritCheckOut(const CCritSec* pcCrit);
inline void DbgLockTrace(CCritSec*, BOOL) {}

class CAutoLock {
 public:
  explicit CAutoLock(CCritSec* plock) : m_pLock(plock) { m_pLock->Lock(); }
  ~CAutoLock() { m_pLock->Unlock(); }
  CAutoLock(const CAutoLock&) = delete;
  CAutoLock& operator=(const CAutoLock&) = delete;

 protected:
  CCritSec* m_pLock;
};

class CAMEvent {
 public:
  explicit CAMEvent(BOOL fManualReset = FALSE, HRESULT* phr = NULL);
  explicit CAMEvent(HRESULT* phr);
  ~CAMEvent();
  CAMEvent(const CAMEvent&) = delete;
  CAMEvent& operator=(const CAMEvent&) = delete;

  operator HANDLE() const { return m_hEvent; }
  void Set();
  BOOL Wait(DWORD dwTimeout = INFINITE);
  void Reset();
  BOOL Check() { return Wait(0); }

 protected:
  HANDLE m_hEvent;
};

// On Windows this wait also dispatches sent messages; here a thread's sent messages are
// delivered by its own message calls, so it is a plain wait.
class CAMMsgEvent : public CAMEvent {
 public:
  explicit CAMMsgEvent(HRESULT* phr = NULL) : CAMEvent(FALSE, phr) {}
  BOOL WaitMsg(DWORD dwTimeout = INFINITE) { return Wait(dwTimeout); }
};

// A worker thread that takes one request at a time from its owner. CallWorker blocks until
// the thread calls Reply. The request event is manual-reset and is reset only by Reply, so a
// request stays pending (CheckRequest sees it, GetRequest returns it again) until answered.
class CAMThread {
 public:
  CCritSec m_AccessLock;  // serialises the owner's calls
  CCritSec m_WorkerLock;  // for the shared objects of the worker

  explicit CAMThread(HRESULT* phr = NULL);
  virtual ~CAMThread();
  CAMThread(const CAMThread&) = delete;
  CAMThread& operator=(const CAMThread&) = delete;

  // Starts the thread; FALSE when it already exists or cannot be made.
  BOOL Create();
  // Hands dwParam to the thread and returns its reply; E_FAIL (as a DWORD) without a thread.
  DWORD CallWorker(DWORD dwParam);
  // Waits for the thread to end and closes its handle.
  void Close();
  BOOL ThreadExists() const { return m_hThread != NULL; }

  DWORD GetRequest();
  BOOL CheckRequest(DWORD* pParam);
  void Reply(DWORD dw);
  DWORD GetRequestParam() const { return m_dwParam; }
  HANDLE GetRequestHandle() const { return m_EventSend; }

  static HRESULT CoInitializeHelper();

 protected:
  virtual DWORD ThreadProc() = 0;

  HANDLE m_hThread = NULL;  // protected, as in the documented class library

 private:
  static DWORD WINAPI InitialThreadProc(LPVOID pv);

  CAMEvent m_EventSend;
  CAMEvent m_EventComplete;
  DWORD m_dwParam = 0;
  DWORD m_dwReturnVal = 0;
};

// (a * b + rnd) / c with a 128-bit intermediate, saturating at the LONGLONG range.
LONGLONG WINAPI llMulDiv(LONGLONG a, LONGLONG b, LONGLONG c, LONGLONG rnd);
// (a * b) / c rounded towards zero, with a 32-bit multiplier and divisor.
LONGLONG WINAPI Int64x32Div32(LONGLONG a, LONG b, LONG c, LONG rnd);

// Copies a wide string into task memory (CoTaskMemAlloc), as IPin::QueryId hands it out.
STDAPI AMGetWideString(LPCWSTR pszString, LPWSTR* ppszReturn);

// Milliseconds from 100-nanosecond units.
inline LONG ConvertToMilliseconds(REFERENCE_TIME rt) { return (LONG)(rt / (UNITS / MILLISECONDS)); }
