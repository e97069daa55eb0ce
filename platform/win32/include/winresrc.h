// Resources of a module. On Windows a module carries its dialog templates and string table in
// its image, compiled from a resource script; here a module registers the same tables in code
// under its module instance when it is loaded (DllMain) and drops them when it is unloaded.
// Lookups (CreateDialogParamA, LoadStringA, FindResourceA) then see them under that instance,
// by number (MAKEINTRESOURCE) or by name, as they would see the compiled resources.
#pragma once

#include <windialog.h>
#include <commctrl.h>

#include <cstddef>

namespace lumora {

// What a template's control is; on Windows this is the window class the template names
// ("EDIT", "BUTTON", "COMBOBOX", "LISTBOX", "STATIC", "msctls_trackbar32"). The button kinds
// pick the button type (BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON, BS_PUSHBUTTON, BS_GROUPBOX) unless
// the style names another type of the same family (BS_CHECKBOX, BS_3STATE, BS_RADIOBUTTON,
// BS_DEFPUSHBUTTON).
enum class DialogControlKind {
  kEdit,
  kCheckBox,
  kRadioButton,
  kComboBox,
  kListBox,
  kButton,
  kStatic,
  kSlider,
  kGroupBox,
};

// Every control is made a visible child (WS_CHILD | WS_VISIBLE), as the resource compiler
// makes them; nothing else is implied: a list box sends LBN_SELCHANGE only with LBS_NOTIFY,
// and a control reached by the tab key needs WS_TABSTOP, as written in a resource script.
struct DialogControlTemplate {
  int id;
  DialogControlKind kind;
  DWORD style;       // WS_GROUP, WS_TABSTOP, WS_DISABLED and the ES_/BS_/CBS_/LBS_/TBS_ flags
  const char* text;  // initial text or caption; nullptr for none
  RECT rect;         // left, top, right, bottom in dialog units
};

struct DialogTemplate {
  const char* caption;
  DWORD style;  // DS_ and WS_ flags of the dialog itself
  RECT rect;
  const DialogControlTemplate* controls;  // in tab and group order
  size_t control_count;
};

struct StringTableEntry {
  UINT id;
  const char* text;
};

// Registers (or replaces) the dialog template `name` of `module`; the tables are copied.
// FALSE with ERROR_INVALID_PARAMETER for a missing name or a control table that is null.
BOOL RegisterDialogTemplate(HINSTANCE module, LPCSTR name, const DialogTemplate& dialog);

// Adds (or replaces) strings of the string table of `module`.
BOOL RegisterStringTable(HINSTANCE module, const StringTableEntry* entries, size_t count);

// Drops every template and string of `module`, as unloading its image would.
void UnregisterModuleResources(HINSTANCE module);

}  // namespace lumora
