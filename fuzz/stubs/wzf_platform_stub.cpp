// The platform calls of the WZF reader's parser, position map and frame builder and the
// shared services they link, for a fuzz build of them alone: the calendar conversions as the
// C library does them, kernel events as plain handles (a fuzzer runs on one thread and never
// waits), one thread, no drive-letter files (the AV-sync log is never written here) and the
// one string formatter frame times use.
#include <afx.h>
#include <wincrt.h>
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <ctime>

extern "C" {
FILE* fopen_mapped(const char*, const char*) { return nullptr; }

errno_t _gmtime64_s(struct tm* tmDest, const __time64_t* sourceTime) {
  const time_t value = static_cast<time_t>(*sourceTime);
  return gmtime_r(&value, tmDest) != nullptr ? 0 : EINVAL;
}
errno_t _localtime64_s(struct tm* tmDest, const __time64_t* sourceTime) { return _gmtime64_s(tmDest, sourceTime); }
__time64_t _mkgmtime64(struct tm* timeptr) { return timegm(timeptr); }
void _ftime64(struct __timeb64* timeptr) { *timeptr = {}; }

HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES, BOOL, BOOL, LPCSTR) { return reinterpret_cast<HANDLE>(1); }
BOOL WINAPI SetEvent(HANDLE) { return TRUE; }
BOOL WINAPI ResetEvent(HANDLE) { return TRUE; }
BOOL WINAPI CloseHandle(HANDLE) { return TRUE; }
DWORD WINAPI GetCurrentThreadId(void) { return 1; }
}

void CString::Format(LPCSTR format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  m_str = text;
}
