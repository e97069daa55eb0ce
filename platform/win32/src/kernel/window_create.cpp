// CreateWindowEx and DestroyWindow.
#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>

#include "kernel/message_queue.h"
#include "kernel/thread_state.h"
#include "kernel/window_table.h"

using namespace lumora::platform;

namespace {

// There is no default placement, so CW_USEDEFAULT becomes 0. This has to happen before the edges
// are added up, since the marker is itself a huge negative number.
int OrZero(int value) { return value == CW_USEDEFAULT ? 0 : value; }

// The arguments of CreateWindowEx that AddWindow needs. `parent` may be null or HWND_MESSAGE, and
// `menu` carries the id when the window is a child.
struct NewWindow {
  DWORD ex_style;
  LPCSTR class_name;
  DWORD style;
  RECT rect;
  HWND parent;
  HMENU menu;
  HINSTANCE instance;
};

// Builds and links the window under the lock; the error when it cannot.
DWORD AddWindow(const NewWindow& spec, const std::shared_ptr<MessageQueue>& queue, HWND* hwnd) {
  std::lock_guard guard(WindowLock());
  auto window_class = FindClassLocked(spec.class_name);
  if (!window_class) return ERROR_CANNOT_FIND_WND_CLASS;
  // HWND_MESSAGE is a marker and not a window, so it is never looked up as a parent.
  const bool message_only = spec.parent == HWND_MESSAGE;
  const HWND parent = message_only ? nullptr : spec.parent;
  if (parent != nullptr) {
    Window* parent_window = FindWindowLocked(parent);
    // A parent being destroyed has already had its child list copied by MarkDestroying, so a child
    // added now would be missed by the teardown.
    if (parent_window == nullptr || parent_window->destroying) return ERROR_INVALID_WINDOW_HANDLE;
  }
  const bool child = (spec.style & WS_CHILD) != 0;
  if (child && parent == nullptr && !message_only) return ERROR_TLW_WITH_WSCHILD;

  auto window = std::make_unique<Window>();
  window->window_class = window_class;
  window->proc = window_class->info.lpfnWndProc;
  window->style = spec.style;
  window->ex_style = spec.ex_style;
  // The one parent argument means two things: with WS_CHILD it is the parent, without it the
  // owner. At most one of the two fields is set.
  window->parent = child ? parent : nullptr;
  window->owner = child ? nullptr : parent;
  window->message_only = message_only;
  window->id = child ? reinterpret_cast<LONG_PTR>(spec.menu) : 0;
  window->instance = spec.instance;
  window->extra.assign(static_cast<size_t>(window_class->info.cbWndExtra), 0);
  window->rect = spec.rect;
  window->thread_id = queue->thread_id();
  window->queue = queue;
  *hwnd = AddWindowLocked(std::move(window));
  return ERROR_SUCCESS;
}

LRESULT Deliver(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Starts at 0 for the case that no answer is written; 0 refuses WM_NCCREATE but lets WM_CREATE
  // pass. Call this without WindowLock, because window procedures call functions that take it.
  LRESULT result = 0;
  SendToWindow(hwnd, message, wparam, lparam, &result);
  return result;
}

// The window and its children and owned windows, collected before any message is sent.
struct Doomed {
  std::vector<HWND> owned;
  std::vector<HWND> children;
};

bool MarkDestroying(HWND hwnd, Doomed* doomed) {
  std::lock_guard guard(WindowLock());
  Window* window = FindWindowLocked(hwnd);
  // Testing and setting the flag under one lock makes the teardown run once: a DestroyWindow from
  // inside a WM_DESTROY handler finds it set and does nothing more.
  if (window == nullptr || window->destroying) return false;
  window->destroying = true;
  // Handles are copied, not pointers, because handlers may destroy some of these windows before
  // their turn comes. MarkDestroying then fails for them and they are skipped.
  doomed->children = window->children;
  for (HWND other : AllWindowsLocked()) {
    if (FindWindowLocked(other)->owner == hwnd) doomed->owned.push_back(other);
  }
  return true;
}

std::shared_ptr<MessageQueue> Unlink(HWND hwnd) {
  std::lock_guard guard(WindowLock());
  Window* window = FindWindowLocked(hwnd);
  if (window == nullptr) return nullptr;
  // The queue has to be fetched before the removal, which ends the window's life in the table. The
  // window holds it weakly, so this may be null.
  auto queue = window->queue.lock();
  RemoveWindowLocked(hwnd);
  return queue;
}

// Windows' order: owned windows go first; WM_DESTROY reaches the window before its
// children (which still exist while it is handled), WM_NCDESTROY after them.
void DestroyTree(HWND hwnd) {
  // If A owns B and has a child C, B is taken down completely first, then A gets WM_DESTROY, C
  // gets WM_DESTROY and WM_NCDESTROY, and A gets WM_NCDESTROY.
  Doomed doomed;
  if (!MarkDestroying(hwnd, &doomed)) return;
  for (HWND owned : doomed.owned) DestroyTree(owned);
  Deliver(hwnd, WM_DESTROY, 0, 0);
  for (HWND child : doomed.children) DestroyTree(child);
  Deliver(hwnd, WM_NCDESTROY, 0, 0);
  if (auto queue = Unlink(hwnd)) queue->ForgetWindow(hwnd);
}

}  // namespace

extern "C" HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName,
                                       DWORD dwStyle, int X, int Y, int nWidth, int nHeight,
                                       HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                                       LPVOID lpParam) {
  auto queue = MessageQueue::Current();
  const int x = OrZero(X);
  const int y = OrZero(Y);
  const int width = OrZero(nWidth);
  const int height = OrZero(nHeight);
  const NewWindow spec{dwExStyle, lpClassName, dwStyle, {x, y, x + width, y + height},
                       hWndParent, hMenu,      hInstance};
  HWND hwnd = nullptr;
  const DWORD error = queue ? AddWindow(spec, queue, &hwnd) : ERROR_INVALID_THREAD_ID;
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return nullptr;
  }
  // Lives on this stack frame, so its address is good only while the two creation messages are
  // being handled. The title travels only in here; AddWindow does not store it.
  CREATESTRUCTA create{lpParam, hInstance,  hMenu,       hWndParent,
                       height,  width,      y,           x,
                       static_cast<LONG>(dwStyle), lpWindowName, lpClassName, dwExStyle};
  const auto create_param = reinterpret_cast<LPARAM>(&create);
  // The window is already in the table, so the handler can use its handle. A refusal is answered
  // with WM_NCDESTROY alone, since WM_CREATE was never sent.
  if (!Deliver(hwnd, WM_NCCREATE, 0, create_param)) {
    Deliver(hwnd, WM_NCDESTROY, 0, 0);
    Unlink(hwnd);
    return nullptr;
  }
  if (Deliver(hwnd, WM_CREATE, 0, create_param) == -1) {
    DestroyTree(hwnd);
    return nullptr;
  }
  return hwnd;
}

extern "C" BOOL WINAPI DestroyWindow(HWND hWnd) {
  // This is the owning thread's id, not an owner window; 0 means there is no such window. Only
  // that thread may destroy it.
  const DWORD owner = WindowThread(hWnd);
  DWORD error = ERROR_SUCCESS;
  if (owner == 0) {
    error = ERROR_INVALID_WINDOW_HANDLE;
  } else if (owner != CurrentThreadId()) {
    error = ERROR_ACCESS_DENIED;
  }
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  DestroyTree(hWnd);
  return TRUE;
}
