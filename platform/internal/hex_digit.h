// The value of one hexadecimal digit in either case, for the text forms that spell bytes in
// hex: GUID text, %XX escapes in URLs and in the registry store.
#pragma once

namespace lumora::platform {

// 0..15, or -1 for anything that is not a hex digit. Takes char, char16_t or char32_t; a
// negative char (a byte above 0x7F) widens to a value far outside the digits.
constexpr int HexDigitValue(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
  return -1;
}

}  // namespace lumora::platform
