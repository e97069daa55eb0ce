// Decimal numbers in the texts of devices and hosts (answers, settings values, URLs), read as
// atol reads them: leading blanks, an optional sign, the digits up to the first other
// character, and 0 when there are no digits. Unlike atol, a number that does not fit 32 bits
// is refused rather than wrapped.
#pragma once

#include <windows.h>

// TRUE with the number (0 without digits); FALSE, `value` untouched, when it is out of range
// or `text` is null.
BOOL ReadDecimalNumber(LPCSTR text, LONG* value);
