// What a dialog window keeps beside its DLGPROC: whether EndDialog was called and with which
// result. Kept from the dialog's WM_NCCREATE to its WM_NCDESTROY for every window whose
// procedure is DefDlgProcA.
#pragma once

#include <windows.h>

namespace lumora::dialog {

struct DialogState {
  bool ended = false;
  INT_PTR result = 0;
};

void AddDialogState(HWND dialog);
void RemoveDialogState(HWND dialog);
// The state of a dialog window, or nullptr for any other window.
DialogState* StateOf(HWND dialog);

}  // namespace lumora::dialog
