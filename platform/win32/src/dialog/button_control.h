// The button control ("Button"): push buttons, check boxes (two- and three-state), radio
// buttons and group boxes, told apart by the BS_ type in the style, as on Windows.
#pragma once

#include "control_window.h"

namespace lumora::dialog {

// The BS_ type of a button style and what it says about checking.
DWORD ButtonType(DWORD style);
bool IsCheckBoxType(DWORD type);
bool IsRadioType(DWORD type);

class ButtonControl final : public Control {
 public:
  explicit ButtonControl(HWND hwnd) : Control(hwnd) {}
  std::optional<LRESULT> Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  LRESULT SetCheck(WPARAM state);
  LRESULT GetState() const;
  LRESULT Click();
  void CheckAutomatically();
  void UncheckRestOfGroup() const;

  UINT check_ = BST_UNCHECKED;
  bool pushed_ = false;
};

}  // namespace lumora::dialog
