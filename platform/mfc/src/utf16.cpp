#include "utf16.h"

namespace lumora::mfc {

void AppendCodePoint(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Utf16ToAnsi(const WCHAR* text, int nLength) {
  std::string out;
  if (text == nullptr) return out;
  size_t n = 0;
  if (nLength < 0) {
    while (text[n] != 0) ++n;
  } else {
    n = static_cast<size_t>(nLength);
  }
  for (size_t i = 0; i < n; ++i) {
    char32_t unit = text[i];
    bool high = unit >= 0xD800 && unit < 0xDC00;
    bool low = unit >= 0xDC00 && unit < 0xE000;
    if (high && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      char32_t cp = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      AppendCodePoint(out, cp);
      ++i;
    } else if (high || low) {
      AppendCodePoint(out, 0xFFFD);
    } else {
      AppendCodePoint(out, unit);
    }
  }
  return out;
}

}  // namespace lumora::mfc
