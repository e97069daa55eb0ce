// A dialog made for one test from a template of its own, recorded by RecordingDialogProc and
// destroyed (with its template) at the end of the test.
#pragma once

#include <windows.h>
#include <winresrc.h>
#include <property_frame.h>

#include <vector>

#include "dialog_recorder.h"

namespace lumora::testing {

class TestDialog {
 public:
  explicit TestDialog(std::vector<DialogControlTemplate> controls, INT_PTR init_answer = FALSE,
                      DWORD style = WS_POPUP);
  ~TestDialog();
  TestDialog(const TestDialog&) = delete;
  TestDialog& operator=(const TestDialog&) = delete;

  HWND hwnd() const { return hwnd_; }
  HWND item(int id) const { return GetDlgItem(hwnd_, id); }
  HINSTANCE module() const { return module_; }
  DialogRecord& record() { return record_; }
  DialogDriver driver() const { return DialogDriver(hwnd_); }
  // The notifications recorded since the last call.
  std::vector<Notification> TakeCommands();
  std::vector<Notification> TakeScrolls();

 private:
  HINSTANCE module_;
  DialogRecord record_;
  HWND hwnd_ = nullptr;
};

}  // namespace lumora::testing
