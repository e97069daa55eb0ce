#include "dialog_navigation.h"

#include <window_internal.h>

#include <algorithm>

namespace lumora::dialog {

std::vector<HWND> ChildrenOf(HWND parent) { return platform::ChildWindows(parent); }

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)); }

bool Reachable(HWND hwnd) {
  DWORD style = StyleOf(hwnd);
  return (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0;
}

std::vector<HWND> GroupOf(HWND control) {
  std::vector<HWND> siblings = ChildrenOf(GetParent(control));
  auto self = std::find(siblings.begin(), siblings.end(), control);
  if (self == siblings.end()) return {control};
  auto first = self;
  while (first != siblings.begin() && (StyleOf(*first) & WS_GROUP) == 0) --first;
  auto last = self + 1;
  while (last != siblings.end() && (StyleOf(*last) & WS_GROUP) == 0) ++last;
  return std::vector<HWND>(first, last);
}

}  // namespace lumora::dialog
