#include "item_list.h"

#include <algorithm>
#include <cctype>

namespace lumora::dialog {
namespace {

int CompareNoCase(std::string_view a, std::string_view b) {
  size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    int ca = std::tolower(static_cast<unsigned char>(a[i]));
    int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

int ItemList::Add(std::string text) {
  int index = Count();
  if (sorted_) {
    auto place = std::upper_bound(items_.begin(), items_.end(), text,
                                  [](const std::string& value, const Item& item) {
                                    return CompareNoCase(value, item.text) < 0;
                                  });
    index = static_cast<int>(place - items_.begin());
  }
  return Insert(index, std::move(text));
}

int ItemList::Insert(int index, std::string text) {
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return kNone;
  items_.insert(items_.begin() + index, Item{std::move(text)});
  if (selection_ >= index) ++selection_;
  return index;
}

int ItemList::Delete(int index) {
  if (!Valid(index)) return kNone;
  items_.erase(items_.begin() + index);
  if (selection_ == index) {
    selection_ = kNone;
  } else if (selection_ > index) {
    --selection_;
  }
  return Count();
}

void ItemList::Clear() {
  items_.clear();
  selection_ = kNone;
}

const std::string* ItemList::Text(int index) const {
  return Valid(index) ? &items_[index].text : nullptr;
}

bool ItemList::SetData(int index, LRESULT data) {
  if (!Valid(index)) return false;
  items_[index].data = data;
  return true;
}

std::optional<LRESULT> ItemList::Data(int index) const {
  if (!Valid(index)) return std::nullopt;
  return items_[index].data;
}

template <class Match>
int ItemList::Find(int after, Match match) const {
  int count = Count();
  int start = Valid(after) ? after + 1 : 0;
  for (int step = 0; step < count; ++step) {
    int index = (start + step) % count;
    if (match(items_[index].text)) return index;
  }
  return kNone;
}

int ItemList::FindExact(int after, std::string_view text) const {
  return Find(after, [text](const std::string& item) { return CompareNoCase(item, text) == 0; });
}

int ItemList::FindPrefix(int after, std::string_view text) const {
  return Find(after, [text](const std::string& item) {
    return item.size() >= text.size() &&
           CompareNoCase(std::string_view(item).substr(0, text.size()), text) == 0;
  });
}

bool ItemList::Select(int index) {
  bool valid = Valid(index);
  selection_ = valid ? index : kNone;
  return valid;
}

}  // namespace lumora::dialog
