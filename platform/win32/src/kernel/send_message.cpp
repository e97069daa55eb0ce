// SendMessage: a direct call on the window's own thread; from another thread the message
// waits in the owner's queue while the sender answers messages sent to itself (two threads
// sending to each other do not deadlock, as on Windows).
#include <doorbell.h>
#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>

#include "kernel/message_queue.h"
#include "kernel/thread_state.h"
#include "kernel/window_table.h"

namespace lumora::platform {
namespace {

struct Target {
  WNDPROC proc = nullptr;
  DWORD thread = 0;
  std::shared_ptr<MessageQueue> queue;
};

bool FindTarget(HWND hwnd, Target* target) {
  std::lock_guard guard(WindowLock());
  Window* window = FindWindowLocked(hwnd);
  if (window == nullptr) return false;
  *target = {window->proc, window->thread_id, window->queue.lock()};
  return true;
}

DWORD SendAcross(MessageQueue& queue, const MSG& message, LRESULT* result,
                 const SendOptions& options) {
  const std::shared_ptr<Doorbell>& wake = CurrentThreadDoorbell();
  auto sent = std::make_shared<SentMessage>(message, wake);
  if (!queue.Send(sent)) return ERROR_INVALID_WINDOW_HANDLE;
  std::optional<WaitClock::time_point> deadline;
  if (options.timeout_ms != 0xFFFFFFFF) {
    deadline = WaitClock::now() + std::chrono::milliseconds(options.timeout_ms);
  }
  for (;;) {
    wake->Drain();
    if (options.answer_incoming) AnswerSentMessages();
    if (sent->done()) break;
    // A late answer to a message that timed out is simply dropped.
    if (deadline && WaitClock::now() >= *deadline) return ERROR_TIMEOUT;
    WaitForDoorbell(deadline);
  }
  if (sent->failed()) return ERROR_INVALID_WINDOW_HANDLE;
  *result = sent->result();
  return ERROR_SUCCESS;
}

}  // namespace

DWORD SendToWindow(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result,
                   const SendOptions& options) {
  *result = 0;
  Target target;
  if (!FindTarget(hwnd, &target)) return ERROR_INVALID_WINDOW_HANDLE;
  if (target.thread == CurrentThreadId()) {
    if (target.proc != nullptr) *result = target.proc(hwnd, message, wparam, lparam);
    return ERROR_SUCCESS;
  }
  if (!target.queue) return ERROR_INVALID_WINDOW_HANDLE;
  const MSG sent{hwnd, message, wparam, lparam, MessageTime(), {0, 0}};
  return SendAcross(*target.queue, sent, result, options);
}

void AnswerSentMessages() {
  auto queue = MessageQueue::Current();
  if (!queue) return;
  while (auto sent = queue->TakeSent()) {
    const MSG& message = sent->message();
    Target target;
    // The window may have been destroyed since the message was sent.
    if (!FindTarget(message.hwnd, &target) || target.thread != CurrentThreadId()) {
      sent->Fail();
      continue;
    }
    LRESULT result = 0;
    if (target.proc != nullptr) {
      result = target.proc(message.hwnd, message.message, message.wParam, message.lParam);
    }
    sent->Answer(result);
  }
}

}  // namespace lumora::platform

using namespace lumora::platform;

extern "C" LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (hWnd == HWND_BROADCAST) {
    for (HWND hwnd : TopLevelWindows()) SendToWindow(hwnd, Msg, wParam, lParam, &result);
    return 0;
  }
  const DWORD error = SendToWindow(hWnd, Msg, wParam, lParam, &result);
  if (error != ERROR_SUCCESS) SetLastError(error);
  return result;
}

extern "C" LRESULT WINAPI SendMessageTimeoutA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam,
                                              UINT fuFlags, UINT uTimeout, PDWORD_PTR lpdwResult) {
  SendOptions options;
  options.timeout_ms = uTimeout;
  options.answer_incoming = (fuFlags & SMTO_BLOCK) == 0;
  LRESULT result = 0;
  const DWORD error = SendToWindow(hWnd, Msg, wParam, lParam, &result, options);
  if (lpdwResult != nullptr) *lpdwResult = static_cast<DWORD_PTR>(result);
  if (error == ERROR_SUCCESS) return TRUE;
  SetLastError(error);
  return 0;
}
