// DefDlgProcA, the window procedure of the dialog class: it hands every message to the
// dialog's DLGPROC first and does the default processing only for what the DLGPROC leaves.
#include "control_window.h"
#include "dialog_state.h"

#include <functional>

namespace lumora::dialog {
namespace {

// For these messages the DLGPROC's own return value is the answer; for every other message
// a DLGPROC that handled it leaves its answer in DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
  return message == WM_INITDIALOG || message == WM_COMPAREITEM || message == WM_VKEYTOITEM ||
         message == WM_CHARTOITEM || message == WM_QUERYDRAGICON ||
         (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

// Closing a dialog is pressing its Cancel button: a BN_CLICKED for IDCANCEL is posted,
// unless the dialog has a disabled IDCANCEL control.
LRESULT Close(HWND dialog) {
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  if (cancel != nullptr && !IsWindowEnabled(cancel)) return 0;
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
               reinterpret_cast<LPARAM>(cancel));
  return 0;
}

LRESULT DefaultProcessing(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      return Close(dialog);
    case WM_INITDIALOG:
      return 0;
    case WM_NCDESTROY:
      RemoveDialogState(dialog);
      return DefWindowProcA(dialog, message, wParam, lParam);
    default:
      return DefWindowProcA(dialog, message, wParam, lParam);
  }
}

}  // namespace

}  // namespace lumora::dialog

extern "C" LRESULT WINAPI DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
  using namespace lumora::dialog;
  if (Msg == WM_NCCREATE) {
    AddDialogState(hDlg);
    return DefWindowProcA(hDlg, Msg, wParam, lParam);
  }
  if (Msg == WM_DESTROY) ForgetFocus(hDlg);
  if (Msg == kRunOnDialogThread) {
    if (lParam != 0) (*reinterpret_cast<const std::function<void()>*>(lParam))();
    return 0;
  }
  auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(hDlg, DWLP_DLGPROC));
  if (procedure != nullptr) {
    INT_PTR handled = procedure(hDlg, Msg, wParam, lParam);
    if (handled != 0 && Msg != WM_NCDESTROY) {
      return AnswersDirectly(Msg) ? handled : GetWindowLongPtrA(hDlg, DWLP_MSGRESULT);
    }
  }
  return DefaultProcessing(hDlg, Msg, wParam, lParam);
}

// The dialog only learns that it is to end; a modeless dialog stays until DestroyWindow. The
// posted WM_NULL wakes a modal loop that waits for its next message.
extern "C" BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
  lumora::dialog::DialogState* state = lumora::dialog::StateOf(hDlg);
  if (state == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  state->ended = true;
  state->result = nResult;
  PostMessageA(hDlg, WM_NULL, 0, 0);
  return TRUE;
}
