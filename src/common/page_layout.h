// What the module's property pages build their dialog templates with. On Windows the templates
// are compiled into the module's image; here each page registers its own under the module
// instance when it is made (and again when it is shown), since pages of other filters use the
// same resource numbers.
#pragma once

#include <windows.h>
#include <winresrc.h>

#include <vector>

namespace lumora::pages {

using Kind = lumora::DialogControlKind;
using Control = lumora::DialogControlTemplate;

// Every control but the later buttons of a radio run starts a group, so that an automatic
// radio button unchecks only the buttons of its own run.
constexpr DWORD kTab = WS_TABSTOP | WS_GROUP;
constexpr DWORD kEdit = kTab | ES_AUTOHSCROLL;

// One labelled field of a column: the label on the left, the field after it.
struct LabelledField {
  int id;
  const char* label;
  DWORD extraStyle;
};

// A command button of a page.
struct ButtonEntry {
  int id;
  const char* text;
};

// Lays out columns of labelled fields, runs of radio buttons, check boxes, lists and buttons in
// dialog units.
class Layout {
 public:
  static constexpr LONG kRowHeight = 14;
  static constexpr LONG kFieldHeight = 12;

  Layout(LONG left, LONG labelWidth, LONG fieldWidth, LONG top)
      : left_(left), labelWidth_(labelWidth), fieldWidth_(fieldWidth), top_(top) {}

  void Column(LONG left, LONG labelWidth, LONG fieldWidth, LONG top) {
    left_ = left;
    labelWidth_ = labelWidth;
    fieldWidth_ = fieldWidth;
    top_ = top;
  }
  void Field(const LabelledField& field) { Labelled(field.id, Kind::kEdit, kEdit | field.extraStyle, field.label, kFieldHeight); }
  template <size_t N>
  void Fields(const LabelledField (&fields)[N]) {
    for (const LabelledField& field : fields) Field(field);
  }
  // A list box of `height` under its label.
  void List(int id, const char* label, LONG height) { Labelled(id, Kind::kListBox, kTab | WS_VSCROLL, label, height); }
  void Check(int id, const char* text) {
    controls_.push_back({id, Kind::kCheckBox, kTab | BS_AUTOCHECKBOX, text, {left_, top_, Right(), top_ + kFieldHeight}});
    top_ += kRowHeight;
  }
  // A group box around a run of radio buttons laid out across, each `width` wide.
  void Radios(const char* caption, const int* ids, const char* const* texts, int count, LONG width) {
    controls_.push_back({-1, Kind::kGroupBox, WS_GROUP, caption, {left_, top_, Right(), top_ + 24}});
    for (int index = 0; index < count; ++index) {
      const LONG x = left_ + 6 + index * width;
      const DWORD style = index == 0 ? kTab | BS_AUTORADIOBUTTON : BS_AUTORADIOBUTTON;
      controls_.push_back({ids[index], Kind::kRadioButton, style, texts[index], {x, top_ + 10, x + width - 2, top_ + 20}});
    }
    top_ += 28;
  }
  void Button(int id, const char* text, LONG left, LONG top, LONG width) {
    controls_.push_back({id, Kind::kButton, kTab, text, {left, top, left + width, top + 14}});
  }
  // Rows of buttons 64 units wide from (7, top), a new row before one would pass `right`.
  template <size_t N>
  void ButtonRows(const ButtonEntry (&buttons)[N], LONG top, LONG right) {
    ButtonRows(buttons, N, top, right);
  }
  void ButtonRows(const ButtonEntry* buttons, size_t count, LONG top, LONG right);
  // A static text or a read-only field without a label.
  void Text(int id, LONG left, LONG top, LONG width) {
    controls_.push_back({id, Kind::kStatic, 0, "", {left, top + 2, left + width, top + kFieldHeight}});
  }
  LONG Top() const { return top_; }
  const std::vector<Control>& Controls() const { return controls_; }

 private:
  LONG Right() const { return left_ + labelWidth_ + fieldWidth_; }
  void Labelled(int id, Kind kind, DWORD style, const char* label, LONG height) {
    const LONG fieldLeft = left_ + labelWidth_;
    controls_.push_back({-1, Kind::kStatic, 0, label, {left_, top_ + 2, fieldLeft - 2, top_ + kFieldHeight}});
    controls_.push_back({id, kind, style, "", {fieldLeft, top_, fieldLeft + fieldWidth_, top_ + height}});
    top_ += height + (kRowHeight - kFieldHeight);
  }

  LONG left_, labelWidth_, fieldWidth_, top_;
  std::vector<Control> controls_;
};

// The instance the class library finds a page's resources under: the module recorded at load
// (g_hInst) or, when the pages are linked into a program, the program itself.
HINSTANCE PageResourceInstance();

// Registers a page template of `controls` (copied) as dialog `dialog`.
void RegisterPageTemplate(HINSTANCE module, int dialog, const std::vector<Control>& controls, LONG width, LONG height);

}  // namespace lumora::pages
