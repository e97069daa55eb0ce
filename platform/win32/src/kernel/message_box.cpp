// MessageBox without a screen: the box goes to the debugger output and the default button
// answers, as if the user had pressed Enter.
#include <debugapi.h>
#include <winuser.h>

#include <string>

namespace {

// The buttons of each MB_ type in order, so MB_DEFBUTTONn can pick one.
int DefaultButton(UINT type) {
  static const int kButtons[][3] = {
      {IDOK, IDOK, IDOK},                // MB_OK
      {IDOK, IDCANCEL, IDCANCEL},        // MB_OKCANCEL
      {IDABORT, IDRETRY, IDIGNORE},      // MB_ABORTRETRYIGNORE
      {IDYES, IDNO, IDCANCEL},           // MB_YESNOCANCEL
      {IDYES, IDNO, IDNO},               // MB_YESNO
      {IDRETRY, IDCANCEL, IDCANCEL},     // MB_RETRYCANCEL
      {IDCANCEL, IDTRYAGAIN, IDCONTINUE} // MB_CANCELTRYCONTINUE
  };
  const UINT kind = type & MB_TYPEMASK;
  const UINT button = (type & MB_DEFMASK) >> 8;
  if (kind >= sizeof kButtons / sizeof kButtons[0]) return IDOK;
  return kButtons[kind][button < 3 ? button : 0];
}

}  // namespace

extern "C" int WINAPI MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  const std::string line = std::string("MessageBox [") + (lpCaption != nullptr ? lpCaption : "Error") +
                           "] " + (lpText != nullptr ? lpText : "") + "\n";
  OutputDebugStringA(line.c_str());
  return DefaultButton(uType);
}
