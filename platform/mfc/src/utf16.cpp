#include "utf16.h"

#include <wchar_util.h>

#include <string_view>

namespace lumora::mfc {

// The ANSI code page is UTF-8, so this is COM's UTF-16 to UTF-8 conversion over a counted
// or terminated text.
std::string Utf16ToAnsi(const WCHAR* text, int nLength) {
  if (text == nullptr) return std::string();
  const size_t units = nLength < 0 ? wtext::Length(text) : static_cast<size_t>(nLength);
  return wtext::ToUtf8(std::u16string_view(text, units));
}

}  // namespace lumora::mfc
