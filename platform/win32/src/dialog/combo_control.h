// The combo box ("ComboBox"): an item list with a selection and, for CBS_SIMPLE and
// CBS_DROPDOWN, an edit field the user may type into (CBS_DROPDOWNLIST has none and shows
// the selected item). The edit field is the combo window's own text here.
#pragma once

#include "control_window.h"
#include "item_list.h"

namespace lumora::dialog {

class ComboControl final : public Control {
 public:
  explicit ComboControl(HWND hwnd);
  std::optional<LRESULT> Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool HasEdit() const { return (Style() & 0x3) != CBS_DROPDOWNLIST; }
  LRESULT SetText(LPARAM text);
  LRESULT UserType(WPARAM mode, const char* text);
  LRESULT UserPick(int index);
  void ShowSelection();

  ItemList items_;
  size_t limit_ = 0x7FFFFFFE;
};

}  // namespace lumora::dialog
