#include "combo_control.h"

#include "item_messages.h"

namespace lumora::dialog {

ComboControl::ComboControl(HWND hwnd) : Control(hwnd), items_((Style() & CBS_SORT) != 0) {}

std::optional<LRESULT> ComboControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (std::optional<ItemAnswer> answer =
          HandleItemMessage(items_, kComboBoxMessages, message, wParam, lParam)) {
    if (answer->effect == ItemEffect::kSelectionSet) ShowSelection();
    if (answer->effect == ItemEffect::kReset) StoreText("");
    if (answer->effect == ItemEffect::kItemRemoved && !HasEdit()) ShowSelection();
    return answer->result;
  }
  switch (message) {
    case WM_SETTEXT:
      return SetText(lParam);
    case CB_LIMITTEXT:
      limit_ = wParam ? wParam : 0x7FFFFFFE;
      return TRUE;
    case WM_SETFOCUS:
      Notify(CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      Notify(CBN_KILLFOCUS);
      return 0;
    case kUserType:
      return UserType(wParam, lParam ? reinterpret_cast<const char*>(lParam) : "");
    case kUserPick:
      return UserPick(static_cast<int>(wParam));
    default:
      return std::nullopt;
  }
}

// The edit field (or, without one, the face of the box) shows the selected item; a program's
// selection sends no CBN_SELCHANGE.
void ComboControl::ShowSelection() {
  const std::string* text = items_.Text(items_.Selection());
  StoreText(text ? *text : std::string());
}

// A box without an edit field has no text of its own to set.
LRESULT ComboControl::SetText(LPARAM text) {
  if (!HasEdit()) return CB_ERR;
  StoreText(text ? reinterpret_cast<const char*>(text) : "");
  return TRUE;
}

// Typing into the edit field leaves no item selected and reports CBN_EDITUPDATE and
// CBN_EDITCHANGE; the CB_LIMITTEXT limit cuts what does not fit.
LRESULT ComboControl::UserType(WPARAM mode, const char* text) {
  if (!HasEdit()) return FALSE;
  std::string current = StoredText();
  std::string changed = mode == kTypeAppend ? current + text : std::string(text);
  if (changed.size() > limit_) changed.resize(limit_);
  if (changed == current) return FALSE;
  items_.Select(ItemList::kNone);
  StoreText(changed);
  Notify(CBN_EDITUPDATE);
  Notify(CBN_EDITCHANGE);
  return TRUE;
}

LRESULT ComboControl::UserPick(int index) {
  // A pick of an item that is not there changes nothing.
  if (Disabled() || items_.Text(index) == nullptr) return FALSE;
  items_.Select(index);
  ShowSelection();
  Notify(CBN_SELCHANGE);
  return TRUE;
}

}  // namespace lumora::dialog
