// PostMessage, PostThreadMessage, PostQuitMessage.
#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>

#include "kernel/message_queue.h"
#include "kernel/window_table.h"

using namespace lumora::platform;

namespace {

BOOL PostTo(const std::shared_ptr<MessageQueue>& queue, const MSG& message, DWORD missing_error) {
  const DWORD error = queue ? queue->Post(message) : missing_error;
  if (error == ERROR_SUCCESS) return TRUE;
  SetLastError(error == ERROR_INVALID_THREAD_ID ? missing_error : error);
  return FALSE;
}

std::shared_ptr<MessageQueue> QueueOfWindow(HWND hwnd) {
  std::lock_guard guard(WindowLock());
  Window* window = FindWindowLocked(hwnd);
  return window == nullptr ? nullptr : window->queue.lock();
}

MSG Make(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return MSG{hwnd, message, wparam, lparam, MessageTime(), {0, 0}};
}

}  // namespace

extern "C" BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd == nullptr) {
    // Windows posts a thread message to the caller's own queue.
    return PostTo(MessageQueue::Current(), Make(nullptr, Msg, wParam, lParam),
                  ERROR_INVALID_THREAD_ID);
  }
  if (hWnd == HWND_BROADCAST) {
    for (HWND hwnd : TopLevelWindows()) PostTo(QueueOfWindow(hwnd), Make(hwnd, Msg, wParam, lParam), 0);
    return TRUE;
  }
  return PostTo(QueueOfWindow(hWnd), Make(hWnd, Msg, wParam, lParam), ERROR_INVALID_WINDOW_HANDLE);
}

extern "C" BOOL WINAPI PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return PostTo(MessageQueue::Find(idThread), Make(nullptr, Msg, wParam, lParam),
                ERROR_INVALID_THREAD_ID);
}

extern "C" void WINAPI PostQuitMessage(int nExitCode) {
  if (auto queue = MessageQueue::Current()) queue->PostQuit(nExitCode);
}
