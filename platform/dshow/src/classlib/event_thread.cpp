// CAMEvent (a Win32 event) and CAMThread, whose owner and worker meet through a manual-reset
// request event and an auto-reset reply event.
#include <wxutil.h>

CAMEvent::CAMEvent(BOOL fManualReset, HRESULT* phr) {
  m_hEvent = CreateEventA(NULL, fManualReset, FALSE, NULL);
  if (m_hEvent == NULL && phr != NULL && SUCCEEDED(*phr)) *phr = E_OUTOFMEMORY;
}

CAMEvent::CAMEvent(HRESULT* phr) : CAMEvent(FALSE, phr) {}

CAMEvent::~CAMEvent() {
  if (m_hEvent != NULL) CloseHandle(m_hEvent);
}

void CAMEvent::Set() { SetEvent(m_hEvent); }
void CAMEvent::Reset() { ResetEvent(m_hEvent); }
BOOL CAMEvent::Wait(DWORD dwTimeout) { return WaitForSingleObject(m_hEvent, dwTimeout) == WAIT_OBJECT_0; }

CAMThread::CAMThread(HRESULT* phr) : m_EventSend(TRUE, phr), m_EventComplete(FALSE, phr) {}

CAMThread::~CAMThread() { Close(); }

DWORD WINAPI CAMThread::InitialThreadProc(LPVOID pv) {
  const HRESULT hrCoInit = CoInitializeHelper();
  CAMThread* thread = static_cast<CAMThread*>(pv);
  const DWORD result = thread->ThreadProc();
  if (SUCCEEDED(hrCoInit)) CoUninitialize();
  return result;
}

HRESULT CAMThread::CoInitializeHelper() { return CoInitializeEx(NULL, COINIT_DISABLE_OLE1DDE); }

BOOL CAMThread::Create() {
  CAutoLock lock(&m_AccessLock);
  if (ThreadExists()) return FALSE;
  DWORD threadId = 0;
  m_hThread = CreateThread(NULL, 0, &CAMThread::InitialThreadProc, this, 0, &threadId);
  return m_hThread != NULL;
}

// The wait also watches the thread itself: a thread that ends without answering (it had
// already returned from ThreadProc, or returned on this very request) cannot leave its
// owner waiting forever; the call then fails as it does without a thread. A reply always
// wins, since the thread can only end after it.
DWORD CAMThread::CallWorker(DWORD dwParam) {
  CAutoLock lock(&m_AccessLock);
  if (!ThreadExists()) return (DWORD)E_FAIL;
  m_dwParam = dwParam;
  m_EventSend.Set();
  HANDLE handles[2] = {m_EventComplete, m_hThread};
  if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0) {
    m_EventSend.Reset();
    return (DWORD)E_FAIL;
  }
  return m_dwReturnVal;
}

void CAMThread::Close() {
  HANDLE thread = m_hThread;
  if (thread == NULL) return;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  m_hThread = NULL;
}

DWORD CAMThread::GetRequest() {
  m_EventSend.Wait();
  return m_dwParam;
}

BOOL CAMThread::CheckRequest(DWORD* pParam) {
  if (!m_EventSend.Check()) return FALSE;
  if (pParam != NULL) *pParam = m_dwParam;
  return TRUE;
}

// The request stays pending until here; it is reset before the owner is released so that
// the owner's next request cannot be lost to this reset.
void CAMThread::Reply(DWORD dw) {
  m_dwReturnVal = dw;
  m_EventSend.Reset();
  m_EventComplete.Set();
}
