// Walking the controls of a dialog in their order (the order of the template, which is the
// tab order), and the WS_GROUP runs that radio buttons and arrow keys move within.
#pragma once

#include <windows.h>

#include <vector>

namespace lumora::dialog {

std::vector<HWND> ChildrenOf(HWND parent);

// The siblings from the nearest control at or before `control` that has WS_GROUP up to the
// next control that has it; controls before the first WS_GROUP form the first group.
std::vector<HWND> GroupOf(HWND control);

DWORD StyleOf(HWND hwnd);

// A control that a user (or the tab key) can reach: visible and enabled.
bool Reachable(HWND hwnd);

}  // namespace lumora::dialog
