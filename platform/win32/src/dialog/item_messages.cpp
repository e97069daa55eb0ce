#include "item_messages.h"

#include <cstring>

namespace lumora::dialog {

const ItemMessageSet kListBoxMessages = {
    LB_ADDSTRING,  LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_GETCOUNT,
    LB_GETTEXT,    LB_GETTEXTLEN,   LB_SETCURSEL,    LB_GETCURSEL,    LB_FINDSTRINGEXACT,
    LB_FINDSTRING, LB_SELECTSTRING, LB_SETITEMDATA,  LB_GETITEMDATA,  LB_ERR};

const ItemMessageSet kComboBoxMessages = {
    CB_ADDSTRING,  CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_GETCOUNT,
    CB_GETLBTEXT,  CB_GETLBTEXTLEN, CB_SETCURSEL,    CB_GETCURSEL,    CB_FINDSTRINGEXACT,
    CB_FINDSTRING, CB_SELECTSTRING, CB_SETITEMDATA,  CB_GETITEMDATA,  CB_ERR};

namespace {

const char* TextOf(LPARAM lParam) { return lParam ? reinterpret_cast<const char*>(lParam) : ""; }

LRESULT IndexOr(int index, LRESULT error) { return index == ItemList::kNone ? error : index; }

// LB_GETTEXT and CB_GETLBTEXT take no buffer size: the caller sized it from the _GETTEXTLEN
// answer, as on Windows.
LRESULT CopyItemText(const ItemList& items, int index, LPARAM buffer, LRESULT error) {
  const std::string* text = items.Text(index);
  if (text == nullptr || buffer == 0) return error;
  std::memcpy(reinterpret_cast<char*>(buffer), text->c_str(), text->size() + 1);
  return static_cast<LRESULT>(text->size());
}

ItemAnswer Plain(LRESULT result) { return {result, ItemEffect::kNone}; }

}  // namespace

std::optional<ItemAnswer> HandleItemMessage(ItemList& items, const ItemMessageSet& set,
                                            UINT message, WPARAM wParam, LPARAM lParam) {
  int index = static_cast<int>(wParam);
  LRESULT error = set.error;
  if (message == set.add) return Plain(IndexOr(items.Add(TextOf(lParam)), error));
  if (message == set.insert) return Plain(IndexOr(items.Insert(index, TextOf(lParam)), error));
  if (message == set.remove) {
    int left = items.Delete(index);
    return ItemAnswer{IndexOr(left, error),
                      left == ItemList::kNone ? ItemEffect::kNone : ItemEffect::kItemRemoved};
  }
  if (message == set.reset) {
    items.Clear();
    return ItemAnswer{0, ItemEffect::kReset};
  }
  if (message == set.count) return Plain(items.Count());
  if (message == set.get_text) return Plain(CopyItemText(items, index, lParam, error));
  if (message == set.get_text_length) {
    const std::string* text = items.Text(index);
    return Plain(text ? static_cast<LRESULT>(text->size()) : error);
  }
  // Selecting -1 clears the selection and still answers the error value, as Windows does.
  if (message == set.set_selection) {
    bool selected = items.Select(index);
    return ItemAnswer{selected ? index : error, ItemEffect::kSelectionSet};
  }
  if (message == set.get_selection) return Plain(IndexOr(items.Selection(), error));
  if (message == set.find_exact)
    return Plain(IndexOr(items.FindExact(index, TextOf(lParam)), error));
  if (message == set.find_prefix)
    return Plain(IndexOr(items.FindPrefix(index, TextOf(lParam)), error));
  if (message == set.select_prefix) {
    int found = items.FindPrefix(index, TextOf(lParam));
    if (found == ItemList::kNone) return Plain(error);
    items.Select(found);
    return ItemAnswer{found, ItemEffect::kSelectionSet};
  }
  if (message == set.set_data) return Plain(items.SetData(index, lParam) ? TRUE : error);
  if (message == set.get_data) {
    std::optional<LRESULT> data = items.Data(index);
    return Plain(data ? *data : error);
  }
  return std::nullopt;
}

}  // namespace lumora::dialog
