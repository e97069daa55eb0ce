// DialogBoxParamA, headless: the dialog is made and shown as CreateDialogParamA makes it,
// its owner is disabled, and a message loop runs on the calling thread until the dialog's
// procedure calls EndDialog (a driver on another thread reaches the dialog through that
// loop). Then the dialog is destroyed, the owner enabled again, and EndDialog's result
// returned.
#include "dialog_state.h"

#include <windows.h>

namespace {

// A WM_QUIT ends the dialog and goes back into the queue for the caller's own loop.
bool PumpUntilEnded(HWND dialog) {
  while (IsWindow(dialog)) {
    lumora::dialog::DialogState* state = lumora::dialog::StateOf(dialog);
    if (state == nullptr || state->ended) return true;
    MSG msg;
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == -1) return false;
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return false;
}

}  // namespace

extern "C" INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName,
                                          HWND hWndParent, DLGPROC lpDialogFunc,
                                          LPARAM dwInitParam) {
  if (hWndParent != nullptr && !IsWindow(hWndParent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  HWND dialog =
      CreateDialogParamA(hInstance, lpTemplateName, hWndParent, lpDialogFunc, dwInitParam);
  if (dialog == nullptr) return -1;
  bool owner_was_enabled = hWndParent != nullptr && !EnableWindow(hWndParent, FALSE);
  ShowWindow(dialog, SW_SHOWNORMAL);
  INT_PTR result = 0;
  if (PumpUntilEnded(dialog)) {
    if (lumora::dialog::DialogState* state = lumora::dialog::StateOf(dialog))
      result = state->result;
  }
  if (owner_was_enabled) EnableWindow(hWndParent, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}
