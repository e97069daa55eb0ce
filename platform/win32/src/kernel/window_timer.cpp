// SetTimer, KillTimer: timers of the calling thread's queue, for one of its windows or for
// the thread itself (NULL window).
#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>

#include "kernel/message_queue.h"
#include "kernel/thread_state.h"
#include "kernel/window_table.h"

using namespace lumora::platform;

namespace {

// The error for a window the calling thread may not time, or ERROR_SUCCESS.
DWORD CheckWindow(HWND hwnd) {
  if (hwnd == nullptr) return ERROR_SUCCESS;
  const DWORD owner = WindowThread(hwnd);
  if (owner == 0) return ERROR_INVALID_WINDOW_HANDLE;
  return owner == CurrentThreadId() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

}  // namespace

extern "C" UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  auto queue = MessageQueue::Current();
  const DWORD error = queue ? CheckWindow(hWnd) : ERROR_INVALID_THREAD_ID;
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return 0;
  }
  return queue->SetTimer(hWnd, nIDEvent, uElapse, lpTimerFunc);
}

extern "C" BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  auto queue = MessageQueue::Current();
  DWORD error = queue ? CheckWindow(hWnd) : ERROR_INVALID_THREAD_ID;
  if (error == ERROR_SUCCESS && !queue->KillTimer(hWnd, uIDEvent)) error = ERROR_INVALID_PARAMETER;
  if (error == ERROR_SUCCESS) return TRUE;
  SetLastError(error);
  return FALSE;
}
