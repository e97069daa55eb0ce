// GetWindowLongPtr, SetWindowLongPtr and the 32-bit forms: the window's own fields at the
// negative indexes, the class's cbWndExtra bytes (a dialog's DWLP_ values) at byte offsets.
#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>

#include <cstring>

#include "kernel/thread_state.h"
#include "kernel/window_table.h"

using namespace lumora::platform;

namespace {

LONG_PTR* FieldLocked(Window& window, int index) {
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR*>(&window.proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR*>(&window.instance);
    case GWLP_ID: return &window.id;
    case GWLP_USERDATA: return &window.user_data;
    default: return nullptr;
  }
}

static_assert(sizeof(WNDPROC) == sizeof(LONG_PTR) && sizeof(HINSTANCE) == sizeof(LONG_PTR));

// Reads or replaces `size` bytes (4 or 8) at `index`; false for an index Windows refuses.
bool AccessLocked(Window& window, int index, size_t size, const LONG_PTR* value, LONG_PTR* old) {
  if (index >= 0) {
    if (static_cast<size_t>(index) + size > window.extra.size()) return false;
    unsigned char* bytes = window.extra.data() + index;
    if (size == sizeof(LONG)) {
      LONG previous;
      memcpy(&previous, bytes, sizeof previous);
      *old = previous;
      if (value != nullptr) {
        const LONG narrow = static_cast<LONG>(*value);
        memcpy(bytes, &narrow, sizeof narrow);
      }
    } else {
      memcpy(old, bytes, sizeof *old);
      if (value != nullptr) memcpy(bytes, value, sizeof *value);
    }
    return true;
  }
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    DWORD& field = index == GWL_STYLE ? window.style : window.ex_style;
    *old = static_cast<LONG>(field);
    if (value != nullptr) field = static_cast<DWORD>(*value);
    return true;
  }
  if (index == GWLP_HWNDPARENT) {
    HWND& field = (window.style & WS_CHILD) ? window.parent : window.owner;
    *old = reinterpret_cast<LONG_PTR>(field);
    // Only the owner of a top-level window can change this way, as on Windows.
    if (value != nullptr && !(window.style & WS_CHILD)) field = reinterpret_cast<HWND>(*value);
    return true;
  }
  LONG_PTR* field = FieldLocked(window, index);
  if (field == nullptr) return false;
  *old = *field;
  if (value != nullptr) *field = *value;
  return true;
}

LONG_PTR Access(HWND hwnd, int index, size_t size, const LONG_PTR* value) {
  std::lock_guard guard(WindowLock());
  Window* window = FindWindowLocked(hwnd);
  DWORD error = ERROR_SUCCESS;
  LONG_PTR old = 0;
  if (window == nullptr) {
    error = ERROR_INVALID_WINDOW_HANDLE;
  } else if (value != nullptr && index == GWLP_WNDPROC && window->thread_id != CurrentThreadId()) {
    // Subclassing another thread's window is refused, as on Windows.
    error = ERROR_ACCESS_DENIED;
  } else if (!AccessLocked(*window, index, size, value, &old)) {
    error = ERROR_INVALID_INDEX;
  }
  if (error != ERROR_SUCCESS) SetLastError(error);
  return old;
}

}  // namespace

extern "C" LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex) {
  return Access(hWnd, nIndex, sizeof(LONG_PTR), nullptr);
}

extern "C" LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  return Access(hWnd, nIndex, sizeof(LONG_PTR), &dwNewLong);
}

extern "C" LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex) {
  return static_cast<LONG>(Access(hWnd, nIndex, sizeof(LONG), nullptr));
}

extern "C" LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong) {
  const LONG_PTR value = dwNewLong;
  return static_cast<LONG>(Access(hWnd, nIndex, sizeof(LONG), &value));
}
