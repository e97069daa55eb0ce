// Helpers for the 16-bit WCHAR/OLECHAR text of COM and DirectShow (pin names, filter names,
// class names in the registry). Bounded copies always terminate; conversions are UTF-8 <->
// UTF-16 with U+FFFD for malformed input.
#pragma once

#include <windef.h>

#include <string>
#include <string_view>

namespace lumora::wtext {

// Number of units before the terminator; 0 for a null pointer.
size_t Length(const WCHAR* s);
// Copies at most `capacity - 1` units and terminates; returns the units copied.
// Nothing is written when capacity is 0.
size_t CopyBounded(WCHAR* dst, size_t capacity, const WCHAR* src);
// Three-way comparison, like wcscmp; a null pointer orders as the empty text.
int Compare(const WCHAR* a, const WCHAR* b);
// Case-insensitive for ASCII letters, like _wcsicmp on the text the module uses.
int CompareNoCase(const WCHAR* a, const WCHAR* b);
// Newly allocated copy with new[]; nullptr for nullptr.
WCHAR* Duplicate(const WCHAR* s);

std::string ToUtf8(const WCHAR* s);
std::string ToUtf8(std::u16string_view s);
std::u16string FromUtf8(std::string_view s);
// Converts into a caller buffer (terminated, truncated to fit); returns the units written.
size_t FromUtf8(WCHAR* dst, size_t capacity, const char* src);
size_t ToUtf8(char* dst, size_t capacity, const WCHAR* src);

}  // namespace lumora::wtext
