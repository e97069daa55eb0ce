// Which standard control a window is, from its class and style: the kinds a template names
// and the driver reports.
#pragma once

#include <windows.h>

#include <string>

namespace lumora::dialog {

enum class ControlClass { kEdit, kButton, kComboBox, kListBox, kStatic, kTrackbar, kOther };

// Class names as Windows registers them; they compare without case.
inline constexpr char kEditClass[] = "Edit";
inline constexpr char kButtonClass[] = "Button";
inline constexpr char kComboBoxClass[] = "ComboBox";
inline constexpr char kListBoxClass[] = "ListBox";
inline constexpr char kStaticClass[] = "Static";
inline constexpr char kDialogClass[] = "#32770";

ControlClass ClassOf(HWND hwnd);

// "edit", "check box", "radio button", "button", "group box", "combo box", "list box",
// "static", "slider", or the window's class name for anything else.
std::string KindName(HWND hwnd);

}  // namespace lumora::dialog
