// TranslateMessage: a key-down of a key that types a character posts WM_CHAR (WM_SYSCHAR
// for WM_SYSKEYDOWN). There is no keyboard state here, so letters come as lower case.
#include <winuser.h>

namespace {

// The character a virtual key types, or 0.
char CharacterOf(WPARAM key) {
  if (key >= '0' && key <= '9') return static_cast<char>(key);
  if (key >= 'A' && key <= 'Z') return static_cast<char>(key - 'A' + 'a');
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return static_cast<char>('0' + (key - VK_NUMPAD0));
  switch (key) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    case VK_DECIMAL:
    case VK_OEM_PERIOD: return '.';
    case VK_SUBTRACT:
    case VK_OEM_MINUS: return '-';
    default: return 0;
  }
}

bool IsKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
         message == WM_SYSKEYUP;
}

}  // namespace

extern "C" BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
  if (lpMsg == nullptr || !IsKeyMessage(lpMsg->message)) return FALSE;
  const bool down = lpMsg->message == WM_KEYDOWN || lpMsg->message == WM_SYSKEYDOWN;
  const char character = CharacterOf(lpMsg->wParam);
  if (down && character != 0) {
    const UINT message = lpMsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    PostMessageA(lpMsg->hwnd, message, static_cast<unsigned char>(character), lpMsg->lParam);
  }
  return TRUE;
}
