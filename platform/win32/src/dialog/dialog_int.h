// The number rules of GetDlgItemInt: leading spaces are skipped, a minus sign is taken only
// for signed reading, decimal digits follow, and trailing spaces may end the text; anything
// else, or a value outside the 32-bit range, is not a number.
#pragma once

#include <windef.h>

#include <optional>
#include <string_view>

namespace lumora::dialog {

std::optional<UINT> ParseDialogInt(std::string_view text, bool is_signed);

}  // namespace lumora::dialog
