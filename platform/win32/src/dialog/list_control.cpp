/*
 * Answers list box messages in two steps: HandleItemMessage gets each message first, and what it
 * leaves unanswered is matched against focus changes and the user pick. A message neither step
 * knows yields nullopt.
 */
#include "list_control.h"

#include "item_messages.h"

namespace lumora::dialog {

ListControl::ListControl(HWND hwnd) : Control(hwnd), items_((Style() & LBS_SORT) != 0) {}

std::optional<LRESULT> ListControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (std::optional<ItemAnswer> answer =
          HandleItemMessage(items_, kListBoxMessages, message, wParam, lParam)) {
    // The effect is dropped, since a list box has no edit field to keep in step.
    return answer->result;
  }
  switch (message) {
    case WM_SETFOCUS:
      Notify(LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      Notify(LBN_KILLFOCUS);
      return 0;
    case kUserPick:
      return UserPick(static_cast<int>(wParam));
    default:
      return std::nullopt;
  }
}

LRESULT ListControl::UserPick(int index) {
  // A pick of an item that is not there changes nothing.
  if (Disabled() || items_.Text(index) == nullptr) return FALSE;
  // Selecting before notifying lets a parent that asks for the selection inside LBN_SELCHANGE see
  // the new item.
  items_.Select(index);
  if (Style() & LBS_NOTIFY) Notify(LBN_SELCHANGE);
  return TRUE;
}

}  // namespace lumora::dialog
