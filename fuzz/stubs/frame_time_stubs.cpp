// The calendar conversions and the one string formatter of the frame time, for fuzz builds
// that link it without the platform: as the C library does them.
#include <afx.h>
#include <wincrt.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>

extern "C" {
errno_t _gmtime64_s(struct tm* tmDest, const __time64_t* sourceTime) {
  const time_t value = static_cast<time_t>(*sourceTime);
  return gmtime_r(&value, tmDest) != nullptr ? 0 : EINVAL;
}
__time64_t _mkgmtime64(struct tm* timeptr) { return timegm(timeptr); }
}

void CString::Format(LPCSTR format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  m_str = text;
}
