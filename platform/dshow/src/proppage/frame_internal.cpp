/*
 * Turns class IDs and result codes into text and writes prefixed lines to the debugger output for
 * the property frame code.
 */
#include "frame_internal.h"

#include <objbase.h>
#include <wchar_util.h>

#include <cstdio>

namespace lumora {

std::string ClsidText(const CLSID& clsid) {
  OLECHAR text[CHARS_IN_GUID] = {};
  StringFromGUID2(clsid, text, CHARS_IN_GUID);
  return wtext::ToUtf8(text);
}

std::string HresultText(HRESULT hr) {
  // The text takes ten characters and a NUL.
  char code[16];
  std::snprintf(code, sizeof(code), "0x%08X", static_cast<unsigned>(hr));
  return code;
}

void LogFrameLine(const std::string& what) {
  std::string line = "property frame: " + what;
  OutputDebugStringA(line.c_str());
}

}  // namespace lumora
