/*
 * Connects a control's state object to its window: notifications to the parent, the style and the
 * stored text.
 */
#include "control_window.h"

#include <window_internal.h>

namespace lumora::dialog {

void Control::Notify(WORD code) const {
  HWND parent = GetParent(hwnd_);
  if (parent == nullptr) return;
  WORD id = static_cast<WORD>(GetWindowLongPtrA(hwnd_, GWLP_ID));
  // The identifier goes in the low word: id 5 with code 1 packs to 0x00010005.
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(hwnd_));
}

void Control::SetStyle(DWORD style) const {
  platform::ChangeWindowStyle(hwnd_, 0xFFFFFFFFu, style);
}

std::string Control::StoredText() const {
  std::string text;
  platform::GetStoredWindowText(hwnd_, &text);
  return text;
}

void Control::StoreText(const std::string& text) const {
  platform::SetStoredWindowText(hwnd_, text);
}

}  // namespace lumora::dialog
