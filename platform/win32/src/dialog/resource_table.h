// The process-wide table of module resources behind winresrc.h: dialog templates and string
// tables by module instance, looked up by number or by name as the resource functions do.
#pragma once

#include <winresrc.h>

#include <memory>
#include <string>
#include <vector>

namespace lumora::dialog {

struct StoredControl {
  int id = 0;
  DialogControlKind kind = DialogControlKind::kStatic;
  DWORD style = 0;
  std::string text;
  RECT rect{};
};

struct StoredDialog {
  std::string caption;
  DWORD style = 0;
  RECT rect{};
  std::vector<StoredControl> controls;
};

// Dialog units to pixels for the dialog font, with the base units of the usual 8-point
// dialog font (6 by 13 pixels): x * 6 / 4 and y * 13 / 8, as MapDialogRect computes them.
RECT DialogUnitsToPixels(const RECT& units);

// A copy that stays valid while a dialog is being built, even if the module unregisters.
std::shared_ptr<const StoredDialog> FindDialog(HINSTANCE module, LPCSTR name);

// The string `id` of `module`, or nullptr. The pointer stays valid until the module's
// resources are dropped, as a pointer into a loaded image does.
const std::string* FindString(HINSTANCE module, UINT id);
const std::u16string* FindWideString(HINSTANCE module, UINT id);

// Non-null when `module` has a string in the block of sixteen that holds `block` (1-based),
// the unit a string table is stored in.
const void* FindStringBlock(HINSTANCE module, UINT block);

}  // namespace lumora::dialog
