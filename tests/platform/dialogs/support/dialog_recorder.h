// A dialog procedure for tests that records what the dialog hears: WM_INITDIALOG with its
// parameters, every WM_COMMAND as (control, notification) and every scroll message, so a test
// can compare the notifications of an action with the ones Windows sends.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace lumora::testing {

struct Notification {
  int id;
  int code;
  bool operator==(const Notification&) const = default;
};

struct DialogRecord {
  int init_count = 0;
  LPARAM init_param = 0;
  HWND init_focus = nullptr;    // the wParam of WM_INITDIALOG
  INT_PTR init_answer = FALSE;  // what the procedure answers to WM_INITDIALOG
  int destroy_count = 0;
  std::vector<Notification> commands;
  std::vector<Notification> scrolls;  // (scroll code, position) of WM_HSCROLL / WM_VSCROLL
  std::vector<HWND> command_windows;  // lParam of every WM_COMMAND
};

// The DLGPROC: give CreateDialogParamA a DialogRecord* as the init parameter.
INT_PTR CALLBACK RecordingDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Names for notification codes in failure messages.
std::string Describe(const std::vector<Notification>& notifications);

}  // namespace lumora::testing
