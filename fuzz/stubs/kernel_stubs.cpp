// The few kernel, window and C runtime calls of the payload-handler engines, for fuzz builds
// that run those engines alone on one thread: events and mutexes are always free, no thread or
// timer is ever started, messages and log files go nowhere, pages come from the heap.
#include <windows.h>

#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

BYTE g_object;  // what every handle points at
DWORD g_lastError = 0;

}  // namespace

extern "C" {

DWORD WINAPI GetLastError(void) { return g_lastError; }
void WINAPI SetLastError(DWORD code) { g_lastError = code; }
BOOL WINAPI CloseHandle(HANDLE) { return TRUE; }
HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES, BOOL, BOOL, LPCSTR) { return &g_object; }
BOOL WINAPI SetEvent(HANDLE) { return TRUE; }
BOOL WINAPI ResetEvent(HANDLE) { return TRUE; }
HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL, LPCSTR) { return &g_object; }
BOOL WINAPI ReleaseMutex(HANDLE) { return TRUE; }
HANDLE WINAPI CreateWaitableTimerA(LPSECURITY_ATTRIBUTES, BOOL, LPCSTR) { return nullptr; }
BOOL WINAPI SetWaitableTimer(HANDLE, const LARGE_INTEGER*, LONG, PTIMERAPCROUTINE, LPVOID, BOOL) { return FALSE; }
DWORD WINAPI WaitForSingleObject(HANDLE, DWORD) { return WAIT_OBJECT_0; }
DWORD WINAPI WaitForMultipleObjects(DWORD, const HANDLE*, BOOL, DWORD) { return WAIT_OBJECT_0; }
HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD) {
  return nullptr;
}
DWORD WINAPI GetCurrentThreadId(void) { return 1; }
BOOL WINAPI SwitchToThread(void) { return FALSE; }
BOOL WINAPI PostMessageA(HWND, UINT, WPARAM, LPARAM) { return TRUE; }
LPVOID WINAPI VirtualAlloc(LPVOID, SIZE_T size, DWORD, DWORD) { return std::calloc(1, size); }
BOOL WINAPI VirtualFree(LPVOID address, SIZE_T, DWORD) {
  std::free(address);
  return TRUE;
}
DWORD WINAPI timeGetTime(void) { return 0; }

FILE* fopen_mapped(const char*, const char*) { return nullptr; }
void _ftime64(struct __timeb64* now) {
  now->time = 0;
  now->millitm = 0;
}
errno_t _localtime64_s(struct tm* out, const __time64_t*) {
  *out = tm{};
  return 0;
}

HANDLE WINAPI GetCurrentThread(void) { return &g_object; }
BOOL WINAPI SetThreadPriority(HANDLE, int) { return TRUE; }

}  // extern "C"
