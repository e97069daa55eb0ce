// What the window system offers the other parts of libplatform (dialogs and controls, the
// property frame) beyond the Win32 calls: direct access to a window's kept state without
// sending messages, for code that implements those messages itself.
#pragma once

#include <windef.h>

#include <string>
#include <vector>

namespace lumora::platform {

// A child window of a registered class with an identifier (GetDlgCtrlID), through
// CreateWindowExA, so WM_NCCREATE and WM_CREATE reach it. NULL on failure (last error set).
HWND CreateChildWindow(HWND parent, const char* class_name, int id, DWORD style,
                       DWORD ex_style, const RECT& rect, const char* text, void* create_param);

// The direct children of a window in creation order (the order of a dialog template).
std::vector<HWND> ChildWindows(HWND parent);
// The direct child with that identifier, or NULL.
HWND FindChildWindow(HWND parent, int id);

// The window's identifier (GWLP_ID), class name, owner thread (0: no such window), style.
bool GetWindowId(HWND hwnd, int* id);
std::string WindowClassName(HWND hwnd);
DWORD WindowOwnerThread(HWND hwnd);
bool GetWindowStyle(HWND hwnd, DWORD* style);
// Sets and clears style bits without messages; false when there is no such window.
bool ChangeWindowStyle(HWND hwnd, DWORD clear, DWORD set);

// The text DefWindowProcA keeps for WM_SETTEXT and WM_GETTEXT, read and written without
// messages; false when there is no such window.
bool GetStoredWindowText(HWND hwnd, std::string* text);
bool SetStoredWindowText(HWND hwnd, const std::string& text);

// Answers the messages other threads sent to the calling thread's windows (what GetMessage
// and PeekMessage do first); for a modal loop of one's own.
void AnswerSentMessagesOfThread();

}  // namespace lumora::platform
