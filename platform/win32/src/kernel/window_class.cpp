// RegisterClass, UnregisterClass, GetClassInfo, GetClassName. Classes are process-wide
// (every class behaves as CS_GLOBALCLASS; the instance handle is kept, not compared) and
// their names compare without case.
#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>

#include <algorithm>
#include <cstring>

#include "kernel/window_table.h"

namespace lumora::platform {

std::vector<std::shared_ptr<WindowClass>>& ClassesLocked() {
  // The vector is allocated once and never freed, so code still running while the process exits
  // can use it. Callers hold WindowLock for as long as they use the reference.
  static auto* classes = new std::vector<std::shared_ptr<WindowClass>>;
  return *classes;
}

}  // namespace lumora::platform

using namespace lumora::platform;

namespace {

// Extra bytes beyond this are refused, as Windows does for cbWndExtra and cbClsExtra.
constexpr int kMaxExtraBytes = 40 * 1024;

// The order of the tests matters: an integer name is a number in a pointer's place, so it must be
// ruled out before the first character is read.
bool IsValidClass(const WNDCLASSEXA* wc) {
  return wc != nullptr && wc->cbSize == sizeof(WNDCLASSEXA) && wc->lpszClassName != nullptr &&
         !IsIntegerName(wc->lpszClassName) && *wc->lpszClassName != '\0' && wc->cbWndExtra >= 0 &&
         wc->cbWndExtra <= kMaxExtraBytes && wc->cbClsExtra >= 0 &&
         wc->cbClsExtra <= kMaxExtraBytes;
}

WNDCLASSEXA ToEx(const WNDCLASSA& wc) {
  // Filling in cbSize lets the converted structure pass the size test in IsValidClass. The old
  // structure has no small icon, hence the final null.
  return {sizeof(WNDCLASSEXA), wc.style,     wc.lpfnWndProc,   wc.cbClsExtra,   wc.cbWndExtra,
          wc.hInstance,        wc.hIcon,     wc.hCursor,       wc.hbrBackground, wc.lpszMenuName,
          wc.lpszClassName,    nullptr};
}

ATOM Register(const WNDCLASSEXA* wc) {
  // The counter is shared by all threads and is touched only below, with WindowLock held.
  static ATOM next_atom = 0xC000;  // the range Windows gives registered classes
  if (!IsValidClass(wc)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard guard(WindowLock());
  // The lookup and the push_back below share one hold of the lock, so two threads cannot both
  // register the same name.
  if (FindClassLocked(wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto window_class = std::make_shared<WindowClass>();
  window_class->name = wc->lpszClassName;
  // An integer menu name is a resource number and not text, so it stays in `info` as it came and
  // is never read as a string.
  const bool has_menu_name = wc->lpszMenuName != nullptr && !IsIntegerName(wc->lpszMenuName);
  if (has_menu_name) window_class->menu_name = wc->lpszMenuName;
  window_class->atom = next_atom++;
  window_class->info = *wc;
  // The structure copied above still points at the caller's strings, which may go away after the
  // call. These pointers are moved to the class's own copies, so `name` and `menu_name` must not
  // change once this is done.
  window_class->info.lpszClassName = window_class->name.c_str();
  if (has_menu_name) window_class->info.lpszMenuName = window_class->menu_name.c_str();
  ClassesLocked().push_back(window_class);
  return window_class->atom;
}

BOOL FindClassInfo(LPCSTR name, WNDCLASSEXA* out) {
  std::lock_guard guard(WindowLock());
  auto window_class = FindClassLocked(name);
  if (!window_class) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *out = window_class->info;
  // The atom doubles as the success value. The name pointers handed out in `out` refer to strings
  // owned by the class and last only as long as it does.
  return window_class->atom;
}

}  // namespace

extern "C" ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass) {
  if (lpWndClass == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const WNDCLASSEXA wc = ToEx(*lpWndClass);
  return Register(&wc);
}

extern "C" ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpWndClass) { return Register(lpWndClass); }

extern "C" BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE) {
  std::lock_guard guard(WindowLock());
  auto window_class = FindClassLocked(lpClassName);
  DWORD error = ERROR_SUCCESS;
  if (!window_class) {
    error = ERROR_CLASS_DOES_NOT_EXIST;
  } else if (window_class->windows > 0) {
    error = ERROR_CLASS_HAS_WINDOWS;
  } else {
    // Compares shared pointers by address, so just this entry leaves the list.
    std::erase(ClassesLocked(), window_class);
  }
  if (error == ERROR_SUCCESS) return TRUE;
  SetLastError(error);
  return FALSE;
}

extern "C" BOOL WINAPI GetClassInfoExA(HINSTANCE, LPCSTR lpszClass, LPWNDCLASSEXA lpwcx) {
  if (lpwcx == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return FindClassInfo(lpszClass, lpwcx);
}

extern "C" BOOL WINAPI GetClassInfoA(HINSTANCE, LPCSTR lpClassName, LPWNDCLASSA lpWndClass) {
  WNDCLASSEXA ex;
  if (lpWndClass == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // `ex` starts uninitialised and is read only when the lookup has filled it.
  const BOOL atom = FindClassInfo(lpClassName, &ex);
  if (atom) {
    *lpWndClass = {ex.style,   ex.lpfnWndProc,   ex.cbClsExtra,   ex.cbWndExtra,
                   ex.hInstance, ex.hIcon, ex.hCursor, ex.hbrBackground, ex.lpszMenuName,
                   ex.lpszClassName};
  }
  return atom;
}

extern "C" int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
  std::lock_guard guard(WindowLock());
  Window* window = FindWindowLocked(hWnd);
  if (window == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (lpClassName == nullptr || nMaxCount <= 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const std::string& name = window->window_class->name;
  // One byte is kept for the terminator: "Button" with nMaxCount 4 copies "But" and returns 3. The
  // test above for a positive count keeps nMaxCount - 1 from wrapping to a huge size_t.
  const size_t copied = std::min(name.size(), static_cast<size_t>(nMaxCount - 1));
  memcpy(lpClassName, name.data(), copied);
  lpClassName[copied] = '\0';
  return static_cast<int>(copied);
}
