// Who may read a window's text.
#pragma once

#include <windows.h>

namespace lumora::dialog {

bool TextWithheld(HWND hwnd);

}  // namespace lumora::dialog
