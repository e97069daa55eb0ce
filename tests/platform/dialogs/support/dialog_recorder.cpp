/*
 * Records a dialog's messages in the DialogRecord passed as the init parameter. WM_INITDIALOG
 * stores that pointer in the dialog's DWLP_USER slot, and later messages fetch it from there, so
 * the record must outlive the dialog.
 */
#include "dialog_recorder.h"

#include <cstdio>

namespace lumora::testing {

INT_PTR CALLBACK RecordingDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
  auto* record = reinterpret_cast<DialogRecord*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  // Messages that arrive before WM_INITDIALOG find no record and are left to default handling.
  if (record == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      ++record->init_count;
      record->init_param = lParam;
      record->init_focus = reinterpret_cast<HWND>(wParam);
      return record->init_answer;
    case WM_COMMAND:
      // Both lists grow together, so equal indexes belong to the same WM_COMMAND.
      record->commands.push_back({LOWORD(wParam), HIWORD(wParam)});
      record->command_windows.push_back(reinterpret_cast<HWND>(lParam));
      return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL:
      record->scrolls.push_back({LOWORD(wParam), HIWORD(wParam)});
      return TRUE;
    case WM_DESTROY:
      ++record->destroy_count;
      return TRUE;
    default:
      return FALSE;
  }
}

std::string Describe(const std::vector<Notification>& notifications) {
  std::string text;
  for (const Notification& n : notifications) {
    // The longest entry, with an eleven-character id and eight hex digits, takes 26 characters and
    // fits.
    char entry[32];
    std::snprintf(entry, sizeof(entry), "(%d, 0x%X) ", n.id, static_cast<unsigned>(n.code));
    text += entry;
  }
  return text;
}

}  // namespace lumora::testing
