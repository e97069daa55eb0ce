// The item messages that list boxes (LB_) and combo boxes (CB_) share, with the same rules
// and results under two sets of numbers.
#pragma once

#include "item_list.h"

#include <windows.h>

#include <optional>

namespace lumora::dialog {

struct ItemMessageSet {
  UINT add, insert, remove, reset, count, get_text, get_text_length, set_selection, get_selection,
      find_exact, find_prefix, select_prefix, set_data, get_data;
  LRESULT error;
};

extern const ItemMessageSet kListBoxMessages;
extern const ItemMessageSet kComboBoxMessages;

// What the message did to the list, for the control to follow up (a combo box shows the
// selected item in its edit field).
enum class ItemEffect { kNone, kSelectionSet, kItemRemoved, kReset };

struct ItemAnswer {
  LRESULT result;
  ItemEffect effect;
};

// The answer to one of the set's messages, or nothing for any other message.
std::optional<ItemAnswer> HandleItemMessage(ItemList& items, const ItemMessageSet& set,
                                            UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace lumora::dialog
