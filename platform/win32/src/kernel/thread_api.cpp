// CreateThread and the thread calls around it.
#include <debugapi.h>
#include <errhandlingapi.h>
#include <processthreadsapi.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>
#include <winerror.h>

#include <cstdio>

#include "kernel/pseudo_handles.h"
#include "kernel/thread_object.h"
#include "kernel/thread_priority.h"
#include "kernel/thread_state.h"

using namespace lumora::platform;

namespace {

constexpr DWORD kRefused = static_cast<DWORD>(-1);

std::shared_ptr<ThreadObject> FindThread(HANDLE handle) {
  auto thread = LookupHandleAs<ThreadObject>(handle);
  if (!thread) SetLastError(ERROR_INVALID_HANDLE);
  return thread;
}

}  // namespace

extern "C" HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T dwStackSize,
                                      LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                                      DWORD dwCreationFlags, LPDWORD lpThreadId) {
  if (lpStartAddress == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const DWORD id = NewThreadId();
  const bool suspended = (dwCreationFlags & CREATE_SUSPENDED) != 0;
  auto thread = ThreadObject::ForNewThread(id, lpStartAddress, lpParameter, dwStackSize, suspended);
  if (!thread) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (!suspended && !thread->Start()) return nullptr;
  if (lpThreadId != nullptr) *lpThreadId = id;
  return InsertHandle(std::move(thread));
}

extern "C" DWORD WINAPI ResumeThread(HANDLE hThread) {
  auto thread = FindThread(hThread);
  return thread ? thread->Resume() : kRefused;
}

extern "C" DWORD WINAPI SuspendThread(HANDLE hThread) {
  auto thread = FindThread(hThread);
  return thread ? thread->Suspend() : kRefused;
}

// pthread_exit unwinds the stack with destructors (a forced unwind that a catch (...) in
// the thread must rethrow); the thread's end handler then signals its handle.
extern "C" void WINAPI ExitThread(DWORD dwExitCode) {
  ThreadState::Current().SetExitCode(dwExitCode);
  pthread_exit(nullptr);
}

extern "C" BOOL WINAPI TerminateThread(HANDLE hThread, DWORD dwExitCode) {
  auto thread = FindThread(hThread);
  if (!thread) return FALSE;
  char line[160];
  snprintf(line, sizeof line,
           "TerminateThread(thread %u, exit code %u) refused: a thread cannot be killed safely "
           "on Linux; end it through its own exit event\n",
           thread->id(), dwExitCode);
  OutputDebugStringA(line);
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

extern "C" BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  auto thread = FindThread(hThread);
  if (!thread) return FALSE;
  if (lpExitCode == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpExitCode = thread->ExitCode();
  return TRUE;
}

extern "C" DWORD WINAPI GetThreadId(HANDLE Thread) {
  auto thread = FindThread(Thread);
  return thread ? thread->id() : 0;
}

extern "C" BOOL WINAPI SetThreadPriority(HANDLE hThread, int nPriority) {
  auto thread = FindThread(hThread);
  if (!thread) return FALSE;
  if (!IsValidThreadPriority(nPriority)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  thread->SetPriority(nPriority);
  return TRUE;
}

extern "C" int WINAPI GetThreadPriority(HANDLE hThread) {
  auto thread = FindThread(hThread);
  return thread ? thread->Priority() : THREAD_PRIORITY_ERROR_RETURN;
}

extern "C" HANDLE WINAPI GetCurrentThread(void) { return CurrentThreadPseudoHandle(); }
extern "C" HANDLE WINAPI GetCurrentProcess(void) { return CurrentProcessPseudoHandle(); }
extern "C" DWORD WINAPI GetCurrentThreadId(void) { return CurrentThreadId(); }
extern "C" DWORD WINAPI GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }

extern "C" BOOL WINAPI SwitchToThread(void) {
  sched_yield();
  return TRUE;
}
