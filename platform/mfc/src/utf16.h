// UTF-16 (WCHAR) to the platform's ANSI code page, which is UTF-8.
#pragma once

#include <windef.h>

#include <string>

namespace lumora::mfc {

// Converts nLength code units, or up to the terminator when nLength is negative. Unpaired
// surrogates become U+FFFD, as Windows' converter substitutes them.
std::string Utf16ToAnsi(const WCHAR* text, int nLength = -1);

}  // namespace lumora::mfc
