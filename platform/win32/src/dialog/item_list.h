// The item list shared by list boxes and the list part of combo boxes: strings with their
// item data and the current selection, with the index rules of LB_/CB_ messages (sorted
// insertion for LBS_SORT/CBS_SORT, searches that wrap after a start index, the selection
// following its item when items before it come and go).
#pragma once

#include <windef.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::dialog {

class ItemList {
 public:
  static constexpr int kNone = -1;

  explicit ItemList(bool sorted) : sorted_(sorted) {}

  // Index of the new item: its sorted place, or the end.
  int Add(std::string text);
  // At `index`, or the end for -1; kNone when `index` is past the end. Never sorts.
  int Insert(int index, std::string text);
  // The number of items left, or kNone for a bad index.
  int Delete(int index);
  void Clear();

  int Count() const { return static_cast<int>(items_.size()); }
  const std::string* Text(int index) const;
  bool SetData(int index, LRESULT data);
  std::optional<LRESULT> Data(int index) const;

  // Searches start after `after` (-1 or out of range: from the top), wrap around, and
  // compare without regard to case; kNone when nothing matches.
  int FindExact(int after, std::string_view text) const;
  int FindPrefix(int after, std::string_view text) const;

  int Selection() const { return selection_; }
  // -1 clears the selection; false for an index past the end (the selection is cleared).
  bool Select(int index);

 private:
  struct Item {
    std::string text;
    LRESULT data = 0;
  };

  bool Valid(int index) const { return index >= 0 && index < Count(); }
  template <class Match>
  int Find(int after, Match match) const;

  bool sorted_;
  std::vector<Item> items_;
  int selection_ = kNone;
};

}  // namespace lumora::dialog
