/*
 * Tells which standard control a window is by looking its class name up in a fixed table, then
 * puts that into the words the driver reports. Buttons need a second step: one class covers push
 * buttons, check boxes, radio buttons and group boxes, so the type bits of the style decide.
 */
#include "control_kind.h"

#include "button_control.h"

#include <commctrl.h>
#include <strings.h>
#include <window_internal.h>

namespace lumora::dialog {
namespace {

std::string ClassNameOf(HWND hwnd) { return platform::WindowClassName(hwnd); }

std::string ButtonKind(DWORD style) {
  DWORD type = ButtonType(style);
  if (IsCheckBoxType(type)) return "check box";
  if (IsRadioType(type)) return "radio button";
  if (type == BS_GROUPBOX) return "group box";
  // What is left counts as a push button, BS_DEFPUSHBUTTON included.
  return "button";
}

}  // namespace

ControlClass ClassOf(HWND hwnd) {
  std::string name = ClassNameOf(hwnd);
  static constexpr struct {
    const char* name;
    ControlClass kind;
  } kClasses[] = {
      {kEditClass, ControlClass::kEdit},         {kButtonClass, ControlClass::kButton},
      {kComboBoxClass, ControlClass::kComboBox}, {kListBoxClass, ControlClass::kListBox},
      {kStaticClass, ControlClass::kStatic},     {TRACKBAR_CLASSA, ControlClass::kTrackbar},
  };
  for (const auto& entry : kClasses) {
    if (strcasecmp(name.c_str(), entry.name) == 0) return entry.kind;
  }
  return ControlClass::kOther;
}

std::string KindName(HWND hwnd) {
  DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
  switch (ClassOf(hwnd)) {
    case ControlClass::kEdit:
      return "edit";
    case ControlClass::kButton:
      return ButtonKind(style);
    case ControlClass::kComboBox:
      return "combo box";
    case ControlClass::kListBox:
      return "list box";
    case ControlClass::kStatic:
      return "static";
    case ControlClass::kTrackbar:
      return "slider";
    case ControlClass::kOther:
      // Windows outside the table, dialogs among them, go by their own class name.
      break;
  }
  return ClassNameOf(hwnd);
}

}  // namespace lumora::dialog
