#include "common/page_layout.h"

namespace pagelayout {

void Layout::Column(LONG left, LONG labelWidth, LONG fieldWidth, LONG top) {
  left_ = left;
  labelWidth_ = labelWidth;
  fieldWidth_ = fieldWidth;
  top_ = top;
}

void Layout::Field(const LabelledField& field) {
  const LONG fieldLeft = left_ + labelWidth_;
  controls_.push_back({-1, Kind::kStatic, 0, field.label, {left_, top_ + 2, fieldLeft - 2, top_ + kFieldHeight}});
  controls_.push_back(
      {field.id, Kind::kEdit, kEdit | field.extraStyle, "", {fieldLeft, top_, fieldLeft + fieldWidth_, top_ + kFieldHeight}});
  top_ += kRowHeight;
}

void Layout::Radios(const char* caption, const int* ids, const char* const* texts, int count, LONG width) {
  const LONG right = left_ + labelWidth_ + fieldWidth_;
  controls_.push_back({-1, Kind::kGroupBox, WS_GROUP, caption, {left_, top_, right, top_ + 24}});
  for (int index = 0; index < count; ++index) {
    const LONG x = left_ + 6 + index * width;
    const DWORD style = index == 0 ? kTab | BS_AUTORADIOBUTTON : BS_AUTORADIOBUTTON;
    controls_.push_back({ids[index], Kind::kRadioButton, style, texts[index], {x, top_ + 10, x + width - 2, top_ + 20}});
  }
  top_ += 28;
}

void Layout::Button(int id, const char* text, LONG left, LONG top, LONG width) {
  controls_.push_back({id, Kind::kButton, kTab, text, {left, top, left + width, top + 14}});
}

void Layout::ButtonRows(const ButtonEntry* buttons, size_t count, LONG top, LONG right) {
  constexpr LONG kLeft = 7;
  constexpr LONG kWidth = 64;
  LONG left = kLeft;
  for (size_t i = 0; i < count; ++i) {
    if (left + kWidth > right) {
      left = kLeft;
      top += 18;
    }
    Button(buttons[i].id, buttons[i].text, left, top, kWidth);
    left += kWidth + 2;
  }
}

void Layout::Text(int id, LONG left, LONG top, LONG width) {
  controls_.push_back({id, Kind::kStatic, 0, "", {left, top + 2, left + width, top + kFieldHeight}});
}

void Register(HINSTANCE module, int dialog, const std::vector<Control>& controls, LONG width, LONG height) {
  const lumora::DialogTemplate page{"", WS_CHILD | DS_CONTROL | DS_SETFONT, {0, 0, width, height}, controls.data(),
                                    controls.size()};
  lumora::RegisterDialogTemplate(module, MAKEINTRESOURCEA(dialog), page);
}

}  // namespace pagelayout
