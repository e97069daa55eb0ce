// A broken-down C time (struct tm from gmtime_r/localtime_r) as the SYSTEMTIME fields
// Windows gives, for the places that build a SYSTEMTIME from the C library.
#pragma once

#include <windef.h>

#include <ctime>

namespace lumora::platform {

// Milliseconds are not in struct tm: the caller says them. tm_sec is copied as it is (a
// leap second reads :60); callers that must not show it clamp it themselves.
inline SYSTEMTIME SystemTimeFromTm(const struct tm& parts, WORD milliseconds = 0) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(parts.tm_year + 1900);
  st.wMonth = static_cast<WORD>(parts.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
  st.wDay = static_cast<WORD>(parts.tm_mday);
  st.wHour = static_cast<WORD>(parts.tm_hour);
  st.wMinute = static_cast<WORD>(parts.tm_min);
  st.wSecond = static_cast<WORD>(parts.tm_sec);
  st.wMilliseconds = milliseconds;
  return st;
}

}  // namespace lumora::platform
