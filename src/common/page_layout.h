// The layout of the module's test-panel property pages: columns of labelled edit fields,
// runs of radio buttons in a group box, and buttons, placed in dialog units and registered as
// a dialog template under the page's resource number.
#pragma once

#include <windows.h>
#include <winresrc.h>

#include <vector>

namespace pagelayout {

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

// Lays out columns of labelled fields and runs of radio buttons in dialog units.
class Layout {
 public:
  static constexpr LONG kRowHeight = 14;
  static constexpr LONG kFieldHeight = 12;

  Layout(LONG left, LONG labelWidth, LONG fieldWidth, LONG top)
      : left_(left), labelWidth_(labelWidth), fieldWidth_(fieldWidth), top_(top) {}

  void Column(LONG left, LONG labelWidth, LONG fieldWidth, LONG top);
  void Field(const LabelledField& field);
  template <size_t N>
  void Fields(const LabelledField (&fields)[N]) {
    for (const LabelledField& field : fields) Field(field);
  }
  // A group box around a run of radio buttons laid out across, each `width` wide.
  void Radios(const char* caption, const int* ids, const char* const* texts, int count, LONG width);
  void Button(int id, const char* text, LONG left, LONG top, LONG width);
  // Rows of buttons 64 units wide from (7, top), a new row before one would pass `right`.
  template <size_t N>
  void ButtonRows(const ButtonEntry (&buttons)[N], LONG top, LONG right) {
    ButtonRows(buttons, N, top, right);
  }
  void ButtonRows(const ButtonEntry* buttons, size_t count, LONG top, LONG right);
  // A static text or a read-only field without a label.
  void Text(int id, LONG left, LONG top, LONG width);
  LONG Top() const { return top_; }
  const std::vector<Control>& Controls() const { return controls_; }

 private:
  LONG left_, labelWidth_, fieldWidth_, top_;
  std::vector<Control> controls_;
};

// Registers the page's controls as dialog `dialog` of `module`, `width` x `height` units.
void Register(HINSTANCE module, int dialog, const std::vector<Control>& controls, LONG width, LONG height);

}  // namespace pagelayout
