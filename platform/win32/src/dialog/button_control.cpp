#include "button_control.h"

#include "control_kind.h"
#include "dialog_navigation.h"

namespace lumora::dialog {

DWORD ButtonType(DWORD style) { return style & BS_TYPEMASK; }

bool IsCheckBoxType(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
         type == BS_AUTO3STATE;
}

bool IsRadioType(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

std::optional<LRESULT> ButtonControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_GETCHECK:
      return static_cast<LRESULT>(check_);
    case BM_SETCHECK:
      return SetCheck(wParam);
    case BM_GETSTATE:
      return GetState();
    case BM_SETSTATE:
      pushed_ = wParam != 0;
      return 0;
    case BM_SETSTYLE:
      SetStyle((Style() & ~0xFFFFu) | LOWORD(wParam));
      return 0;
    case BM_CLICK:
      return Click();
    case WM_SETFOCUS:
      if (Style() & BS_NOTIFY) Notify(BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (Style() & BS_NOTIFY) Notify(BN_KILLFOCUS);
      return 0;
    default:
      return std::nullopt;
  }
}

// Only check boxes and radio buttons keep a check; the indeterminate state belongs to the
// three-state types, a two-state box shows it as checked.
LRESULT ButtonControl::SetCheck(WPARAM state) {
  DWORD type = ButtonType(Style());
  if (!IsCheckBoxType(type) && !IsRadioType(type)) return 0;
  bool three_state = type == BS_3STATE || type == BS_AUTO3STATE;
  if (state == BST_INDETERMINATE && !three_state) state = BST_CHECKED;
  check_ = state == BST_INDETERMINATE ? BST_INDETERMINATE
                                      : (state == BST_UNCHECKED ? BST_UNCHECKED : BST_CHECKED);
  return 0;
}

LRESULT ButtonControl::GetState() const {
  LRESULT state = static_cast<LRESULT>(check_);
  if (pushed_) state |= BST_PUSHED;
  if (GetFocus() == hwnd()) state |= BST_FOCUS;
  return state;
}

// A click as the mouse gives it: the button takes the focus, an automatic button changes its
// check first and the parent then hears BN_CLICKED. Disabled buttons and group boxes take no
// clicks.
LRESULT ButtonControl::Click() {
  if (Disabled() || ButtonType(Style()) == BS_GROUPBOX) return 0;
  SetFocus(hwnd());
  CheckAutomatically();
  Notify(BN_CLICKED);
  return 0;
}

void ButtonControl::CheckAutomatically() {
  switch (ButtonType(Style())) {
    case BS_AUTOCHECKBOX:
      check_ = check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
      break;
    case BS_AUTO3STATE:
      check_ = check_ == BST_UNCHECKED
                   ? BST_CHECKED
                   : (check_ == BST_CHECKED ? BST_INDETERMINATE : BST_UNCHECKED);
      break;
    case BS_AUTORADIOBUTTON:
      check_ = BST_CHECKED;
      UncheckRestOfGroup();
      break;
    default:
      break;
  }
}

// An automatic radio button unchecks the other automatic radio buttons of its group: the
// run of siblings from the nearest WS_GROUP control up to the next one.
void ButtonControl::UncheckRestOfGroup() const {
  for (HWND sibling : GroupOf(hwnd())) {
    if (sibling == hwnd()) continue;
    DWORD style = static_cast<DWORD>(GetWindowLongPtrA(sibling, GWL_STYLE));
    if (ButtonType(style) != BS_AUTORADIOBUTTON) continue;
    if (ClassOf(sibling) == ControlClass::kButton) {
      SendMessageA(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }
}

}  // namespace lumora::dialog
