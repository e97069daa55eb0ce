// The window functions that dialogs bring with them: enabling, and the window text as
// programs read and write it through WM_SETTEXT and WM_GETTEXT.
#include "control_kind.h"
#include "dialog_navigation.h"
#include "window_text.h"

#include <windows.h>
#include <window_internal.h>

namespace lumora::dialog {

// A password edit keeps its text from every thread but the one that owns the dialog, as
// Windows keeps it from other processes.
bool TextWithheld(HWND hwnd) {
  return ClassOf(hwnd) == ControlClass::kEdit && (StyleOf(hwnd) & ES_PASSWORD) != 0 &&
         platform::WindowOwnerThread(hwnd) != GetCurrentThreadId();
}

}  // namespace lumora::dialog

extern "C" {

// Answers whether the window was disabled before; WM_ENABLE tells the window of a change.
BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  DWORD style = lumora::dialog::StyleOf(hWnd);
  bool was_disabled = (style & WS_DISABLED) != 0;
  if (was_disabled == !bEnable) return was_disabled ? TRUE : FALSE;
  lumora::platform::ChangeWindowStyle(hWnd, bEnable ? WS_DISABLED : 0, bEnable ? 0 : WS_DISABLED);
  SendMessageA(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
  return was_disabled ? TRUE : FALSE;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
  if (!IsWindow(hWnd)) return FALSE;
  return (lumora::dialog::StyleOf(hWnd) & WS_DISABLED) ? FALSE : TRUE;
}

BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString) {
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  LRESULT result =
      SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString ? lpString : ""));
  return result != 0 && result != CB_ERR ? TRUE : FALSE;
}

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
  if (lpString == nullptr || nMaxCount <= 0) return 0;
  lpString[0] = '\0';
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (lumora::dialog::TextWithheld(hWnd)) return 0;
  return static_cast<int>(SendMessageA(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                       reinterpret_cast<LPARAM>(lpString)));
}

int WINAPI GetWindowTextLengthA(HWND hWnd) {
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

}  // extern "C"
