/*
 * Builds a dialog from the given controls under a fresh module instance, with RecordingDialogProc
 * writing to the member record. The destructor removes the window before its template.
 */
#include "test_dialog.h"

#include <utility>

#include "test_module_instance.h"

namespace lumora::testing {

TestDialog::TestDialog(std::vector<DialogControlTemplate> controls, INT_PTR init_answer,
                       DWORD style)
    : module_(NewTestInstance()) {
  DialogTemplate dialog = {
      "Test dialog", style, {0, 0, 200, 150}, controls.data(), controls.size()};
  RegisterDialogTemplate(module_, MAKEINTRESOURCEA(1), dialog);
  // This must be set before creation, because WM_INITDIALOG is answered inside CreateDialogParamA.
  record_.init_answer = init_answer;
  hwnd_ = CreateDialogParamA(module_, MAKEINTRESOURCEA(1), nullptr, RecordingDialogProc,
                             reinterpret_cast<LPARAM>(&record_));
}

TestDialog::~TestDialog() {
  // A test may already have destroyed the dialog itself.
  if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  UnregisterModuleResources(module_);
}

std::vector<Notification> TestDialog::TakeCommands() {
  // The window list is cleared too, so its indexes keep matching the commands.
  record_.command_windows.clear();
  return std::exchange(record_.commands, {});
}

std::vector<Notification> TestDialog::TakeScrolls() { return std::exchange(record_.scrolls, {}); }

}  // namespace lumora::testing
