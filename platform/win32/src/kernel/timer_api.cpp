// CreateWaitableTimer, OpenWaitableTimer, SetWaitableTimer, CancelWaitableTimer.
#include <errhandlingapi.h>
#include <synchapi.h>
#include <winerror.h>

#include "kernel/timer_object.h"

using namespace lumora::platform;

namespace {

HANDLE CreateTimerObject(LPCSTR name, bool manual_reset) {
  return NameTable::CreateOrOpen(name, IsKind<TimerObject>,
                                 [=] { return TimerObject::Make(manual_reset); });
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

extern "C" HANDLE WINAPI CreateWaitableTimerA(LPSECURITY_ATTRIBUTES, BOOL bManualReset,
                                              LPCSTR lpTimerName) {
  return CreateTimerObject(lpTimerName, bManualReset != FALSE);
}

extern "C" HANDLE WINAPI CreateWaitableTimerExA(LPSECURITY_ATTRIBUTES, LPCSTR lpTimerName,
                                                DWORD dwFlags, DWORD) {
  return CreateTimerObject(lpTimerName, (dwFlags & CREATE_WAITABLE_TIMER_MANUAL_RESET) != 0);
}

extern "C" HANDLE WINAPI OpenWaitableTimerA(DWORD, BOOL, LPCSTR lpTimerName) {
  return NameTable::Open(lpTimerName, IsKind<TimerObject>);
}

extern "C" BOOL WINAPI SetWaitableTimer(HANDLE hTimer, const LARGE_INTEGER* lpDueTime,
                                        LONG lPeriod, PTIMERAPCROUTINE, LPVOID, BOOL fResume) {
  auto timer = LookupHandleAs<TimerObject>(hTimer);
  if (!timer) return Fail(ERROR_INVALID_HANDLE);
  if (lpDueTime == nullptr || lPeriod < 0) return Fail(ERROR_INVALID_PARAMETER);
  if (!timer->Arm(lpDueTime->QuadPart, lPeriod)) return Fail(ERROR_INVALID_PARAMETER);
  // No wake-from-sleep timers here; Windows reports that the same way.
  if (fResume) SetLastError(ERROR_NOT_SUPPORTED);
  return TRUE;
}

extern "C" BOOL WINAPI CancelWaitableTimer(HANDLE hTimer) {
  auto timer = LookupHandleAs<TimerObject>(hTimer);
  if (!timer) return Fail(ERROR_INVALID_HANDLE);
  timer->Cancel();
  return TRUE;
}
