// GetMessage, PeekMessage, DispatchMessage, GetQueueStatus. Both retrieval calls first
// answer the messages other threads sent to this thread's windows, as Windows does.
#include <doorbell.h>
#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>

#include "kernel/message_queue.h"
#include "kernel/thread_state.h"
#include "kernel/window_table.h"

using namespace lumora::platform;

namespace {

const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

// GetMessage and PeekMessage accept only windows of the calling thread as a filter.
bool IsValidFilterWindow(HWND hwnd) {
  return hwnd == nullptr || hwnd == kThreadMessagesOnly || WindowThread(hwnd) == CurrentThreadId();
}

}  // namespace

extern "C" BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  auto queue = MessageQueue::Current();
  DWORD error = ERROR_SUCCESS;
  if (lpMsg == nullptr) {
    error = ERROR_INVALID_PARAMETER;
  } else if (!IsValidFilterWindow(hWnd)) {
    error = ERROR_INVALID_WINDOW_HANDLE;
  } else if (!queue) {
    error = ERROR_INVALID_THREAD_ID;
  }
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return -1;
  }
  const MessageFilter filter{hWnd, wMsgFilterMin, wMsgFilterMax, QS_ALLINPUT};
  const std::shared_ptr<Doorbell>& wake = CurrentThreadDoorbell();
  for (;;) {
    // The doorbell is drained before the queue is looked at, so a post that lands after the look
    // rings it anew and ends the wait below. Drained after the look, that ring would be lost while
    // its message sat in the queue.
    wake->Drain();
    AnswerSentMessages();
    if (queue->Retrieve(lpMsg, filter, true)) return lpMsg->message != WM_QUIT;
    // Timers do not ring when they fall due, so the wait is also given the earliest due time.
    WaitForDoorbell(queue->NextTimerDue());
  }
}

extern "C" BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin,
                                    UINT wMsgFilterMax, UINT wRemoveMsg) {
  auto queue = MessageQueue::Current();
  if (!queue || !IsValidFilterWindow(hWnd)) {
    SetLastError(queue ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  // The PM_QS_ values in the high word narrow the kinds of message looked at.
  const DWORD kinds = (wRemoveMsg >> 16) != 0 ? (wRemoveMsg >> 16) : QS_ALLINPUT;
  // The kinds also steer Retrieve: with 0x00100001 they become 0x10 (QS_TIMER), so sent messages
  // stay unanswered, posted ones and WM_QUIT are passed over, and the low PM_REMOVE bit takes the
  // timer message.
  if (kinds & QS_SENDMESSAGE) AnswerSentMessages();
  MSG ignored;
  const MessageFilter filter{hWnd, wMsgFilterMin, wMsgFilterMax, kinds};
  return queue->Retrieve(lpMsg != nullptr ? lpMsg : &ignored, filter, (wRemoveMsg & PM_REMOVE) != 0);
}

extern "C" LRESULT WINAPI DispatchMessageA(const MSG* lpMsg) {
  if (lpMsg == nullptr) return 0;
  // Retrieve puts the callback given to SetTimer in lParam. This test stands before the
  // null-window one because a thread timer can have a callback but has no window.
  if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0) {
    auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
    proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, MessageTime());
    return 0;
  }
  if (lpMsg->hwnd == nullptr) return 0;  // a thread message has no window procedure
  WNDPROC proc = nullptr;
  DWORD error = ERROR_SUCCESS;
  {
    // Only the lookup runs under the window lock. The procedure is called after its release, since
    // it may run for long or dispatch messages itself.
    std::lock_guard guard(WindowLock());
    Window* window = FindWindowLocked(lpMsg->hwnd);
    if (window == nullptr) {
      error = ERROR_INVALID_WINDOW_HANDLE;
    } else if (window->thread_id != CurrentThreadId()) {
      error = ERROR_WINDOW_OF_OTHER_THREAD;
    } else {
      proc = window->proc;
    }
  }
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return 0;
  }
  return proc == nullptr ? 0 : proc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

extern "C" DWORD WINAPI GetQueueStatus(UINT flags) {
  auto queue = MessageQueue::Current();
  if (!queue) return 0;
  // The high word tells what waits now, the low word what is new. With flags 0x8 (QS_POSTMESSAGE)
  // and one fresh post the result is 0x00080008, then 0x00080000 if nothing else happens.
  const DWORD current = queue->CurrentBits() & flags;
  const DWORD changed = queue->ChangedBits() & flags;
  queue->ClearChangedBits(flags);
  return (current << 16) | changed;
}
