// Threads and the current process. A thread handle is a waitable object, signalled when the
// thread function returns or the thread calls ExitThread.
#pragma once

#include <windef.h>

#define CREATE_SUSPENDED 0x00000004
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000
#define STILL_ACTIVE 259L

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

#define THREAD_TERMINATE 0x0001
#define THREAD_SUSPEND_RESUME 0x0002
#define THREAD_QUERY_INFORMATION 0x0040
#define THREAD_SET_INFORMATION 0x0020
#define THREAD_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0xFFFF)

typedef DWORD(WINAPI* PTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);
typedef PTHREAD_START_ROUTINE LPTHREAD_START_ROUTINE;

extern "C" {

// dwStackSize 0 keeps the system's default stack. With CREATE_SUSPENDED the thread is not
// started until ResumeThread brings its suspend count to zero.
HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                           LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                           DWORD dwCreationFlags, LPDWORD lpThreadId);
// Returns the previous suspend count, or (DWORD)-1 on failure.
DWORD WINAPI ResumeThread(HANDLE hThread);
// Only a thread created suspended and not started yet can be suspended (its count goes up);
// a running thread cannot be stopped safely on Linux, so that fails with
// ERROR_NOT_SUPPORTED and (DWORD)-1.
DWORD WINAPI SuspendThread(HANDLE hThread);
// Ends the calling thread: the stack unwinds (destructors run) and the thread's handle is
// signalled with dwExitCode.
[[noreturn]] void WINAPI ExitThread(DWORD dwExitCode);
// Not available: one thread cannot be killed safely from another on Linux. The call writes a
// line to the debugger output and fails with ERROR_NOT_SUPPORTED. Callers must end their
// threads by their own means (an exit event the thread waits on) and, after a bounded wait,
// leave the thread running detached with nothing freed that it may still touch.
BOOL WINAPI TerminateThread(HANDLE hThread, DWORD dwExitCode);
// STILL_ACTIVE until the thread has ended.
BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
DWORD WINAPI GetThreadId(HANDLE Thread);

// The value is remembered and returned by GetThreadPriority; the operating system gets what
// it allows without privileges (a nice level, SCHED_RR for TIME_CRITICAL where permitted).
// Refusals by the system never fail the call; values outside the THREAD_PRIORITY_ set do.
BOOL WINAPI SetThreadPriority(HANDLE hThread, int nPriority);
int WINAPI GetThreadPriority(HANDLE hThread);

// Pseudo-handles: (HANDLE)-2 for the calling thread and (HANDLE)-1 for the process. They
// need no closing; DuplicateHandle turns them into real handles.
HANDLE WINAPI GetCurrentThread(void);
HANDLE WINAPI GetCurrentProcess(void);
DWORD WINAPI GetCurrentThreadId(void);
DWORD WINAPI GetCurrentProcessId(void);
BOOL WINAPI SwitchToThread(void);

}  // extern "C"
