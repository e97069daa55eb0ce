// The single-selection list box ("ListBox"). LBN_SELCHANGE reaches the parent only for a
// list box with LBS_NOTIFY, as on Windows.
#pragma once

#include "control_window.h"
#include "item_list.h"

namespace lumora::dialog {

class ListControl final : public Control {
 public:
  explicit ListControl(HWND hwnd);
  std::optional<LRESULT> Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  LRESULT UserPick(int index);

  ItemList items_;
};

}  // namespace lumora::dialog
