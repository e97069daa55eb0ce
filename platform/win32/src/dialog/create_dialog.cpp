// CreateDialogParamA: builds a dialog window and its controls from a registered template,
// then sends WM_INITDIALOG with the caller's parameter, as the dialog manager does.
#include "button_control.h"
#include "control_classes.h"
#include "control_kind.h"
#include "resource_table.h"

#include <commctrl.h>

namespace lumora::dialog {
namespace {

DWORD WithType(DWORD style, DWORD mask, DWORD type) { return (style & ~mask) | type; }

// The class and the type bits that the kind stands for; a type of the same family named in
// the style is kept (BS_CHECKBOX stays a check box that does not check itself).
const char* ClassAndStyle(const StoredControl& control, DWORD& style) {
  DWORD type = ButtonType(style);
  switch (control.kind) {
    case DialogControlKind::kEdit:
      return kEditClass;
    case DialogControlKind::kCheckBox:
      if (!IsCheckBoxType(type)) style = WithType(style, BS_TYPEMASK, BS_AUTOCHECKBOX);
      return kButtonClass;
    case DialogControlKind::kRadioButton:
      if (!IsRadioType(type)) style = WithType(style, BS_TYPEMASK, BS_AUTORADIOBUTTON);
      return kButtonClass;
    case DialogControlKind::kButton:
      if (type != BS_DEFPUSHBUTTON) style = WithType(style, BS_TYPEMASK, BS_PUSHBUTTON);
      return kButtonClass;
    case DialogControlKind::kGroupBox:
      style = WithType(style, BS_TYPEMASK, BS_GROUPBOX);
      return kButtonClass;
    case DialogControlKind::kComboBox:
      if ((style & 0x3) == 0) style |= CBS_SIMPLE;
      return kComboBoxClass;
    case DialogControlKind::kListBox:
      return kListBoxClass;
    case DialogControlKind::kStatic:
      return kStaticClass;
    case DialogControlKind::kSlider:
      return TRACKBAR_CLASSA;
  }
  return kStaticClass;
}

// List boxes and boxes without an edit field have no text of their own.
const char* InitialText(const StoredControl& control, DWORD style) {
  bool textless =
      control.kind == DialogControlKind::kListBox || control.kind == DialogControlKind::kSlider ||
      (control.kind == DialogControlKind::kComboBox && (style & 0x3) == CBS_DROPDOWNLIST);
  return textless ? nullptr : control.text.c_str();
}

// Controls are visible children unless shown otherwise later, as the resource compiler
// makes them.
bool CreateControl(HINSTANCE module, const StoredControl& control, HWND dialog) {
  DWORD style = control.style | WS_CHILD | WS_VISIBLE;
  const char* class_name = ClassAndStyle(control, style);
  RECT r = DialogUnitsToPixels(control.rect);
  HWND hwnd =
      CreateWindowExA(0, class_name, InitialText(control, style), style, r.left, r.top,
                      r.right - r.left, r.bottom - r.top, dialog,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), module, nullptr);
  return hwnd != nullptr;
}

HWND CreateDialogWindow(HINSTANCE module, const StoredDialog& dialog, HWND parent) {
  RECT r = DialogUnitsToPixels(dialog.rect);
  return CreateWindowExA(0, kDialogClass, dialog.caption.c_str(), dialog.style & ~WS_VISIBLE,
                         r.left, r.top, r.right - r.left, r.bottom - r.top, parent, nullptr, module,
                         nullptr);
}

bool CreateControls(HINSTANCE module, const StoredDialog& dialog, HWND window) {
  for (const StoredControl& control : dialog.controls) {
    if (!CreateControl(module, control, window)) return false;
  }
  return true;
}

// WM_INITDIALOG names the first control the tab key reaches; a DLGPROC that answers TRUE
// asks for the focus to go there. The dialog may end itself while initialising.
HWND Initialise(HWND window, DWORD style, LPARAM init_param) {
  HWND first = GetNextDlgTabItem(window, nullptr, FALSE);
  LRESULT wants_focus =
      SendMessageA(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init_param);
  if (!IsWindow(window)) return nullptr;
  if (wants_focus && first != nullptr) SetFocus(first);
  if (style & WS_VISIBLE) ShowWindow(window, SW_SHOWNORMAL);
  return window;
}

}  // namespace
}  // namespace lumora::dialog

extern "C" HWND WINAPI CreateDialogParamA(HINSTANCE hInstance, LPCSTR lpTemplateName,
                                          HWND hWndParent, DLGPROC lpDialogFunc,
                                          LPARAM dwInitParam) {
  using namespace lumora::dialog;
  std::shared_ptr<const StoredDialog> dialog = FindDialog(hInstance, lpTemplateName);
  if (dialog == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  EnsureControlClasses();
  HWND window = CreateDialogWindow(hInstance, *dialog, hWndParent);
  if (window == nullptr) return nullptr;
  SetWindowLongPtrA(window, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(lpDialogFunc));
  if (!CreateControls(hInstance, *dialog, window)) {
    DWORD error = GetLastError();
    DestroyWindow(window);
    SetLastError(error);
    return nullptr;
  }
  return Initialise(window, dialog->style, dwInitParam);
}
