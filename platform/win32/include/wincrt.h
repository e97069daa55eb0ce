// The Microsoft C run-time names the module uses, over the C library.
//
// Differences from the Microsoft run-time, by design:
// - The "_s" functions never call an invalid-parameter handler. On a buffer that is too small
//   they store an empty string and return ERANGE (EINVAL for null pointers or a zero size).
//   sprintf_s and _snprintf_s then return -1 and set errno.
// - Printf formats are the C library's: "%I64d" does not exist, use PRId64 (<cinttypes>).
// - __time64_t is time_t (64-bit on this platform).
// - _gmtime64 and friends accept 0 .. _MAX__TIME64_T (year 3000) as the Microsoft run-time
//   does, and fail (NULL / EINVAL) outside that range.
// - _timezone, _daylight and _tzname are the C library's timezone, daylight and tzname
//   (set by _tzset and by every local-time conversion); _timezone is seconds west of UTC.
// - Case-insensitive comparisons fold ASCII letters only.
// - _access, _unlink, _mkdir, _rmdir, fopen_s and _fsopen take Windows paths: drive letters
//   are mapped (drivepath.h).
#pragma once

#include <windef.h>

#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <time.h>

typedef int errno_t;
typedef size_t rsize_t;

#define _TRUNCATE ((size_t)-1)
#ifndef STRUNCATE
#define STRUNCATE 80
#endif

#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256
#define _MAX__TIME64_T 32535215999LL

#define _I64_MIN (-9223372036854775807LL - 1)
#define _I64_MAX 9223372036854775807LL
#define _UI64_MAX 0xffffffffffffffffULL

// The C library declares its own __time64_t only where time_t is 32-bit.
#if __TIMESIZE == 64
typedef time_t __time64_t;
#endif
static_assert(sizeof(__time64_t) == 8, "__time64_t must be 64-bit");

// Time zone state, Microsoft spelling.
#define _timezone timezone
#define _daylight daylight
#define _tzname tzname

struct __timeb64 {
  __time64_t time;
  unsigned short millitm;
  short timezone;  // minutes west of UTC
  short dstflag;
};
#define _timeb __timeb64
#define _ftime _ftime64
#define _ftime_s _ftime64_s
#define _mkgmtime _mkgmtime64
#define localtime_s _localtime64_s
#define gmtime_s _gmtime64_s
#define strtok_s strtok_r

#define _CRT_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

extern "C" {
// Time.
__time64_t _time64(__time64_t* destTime);
struct tm* _gmtime64(const __time64_t* sourceTime);
errno_t _gmtime64_s(struct tm* tmDest, const __time64_t* sourceTime);
struct tm* _localtime64(const __time64_t* sourceTime);
errno_t _localtime64_s(struct tm* tmDest, const __time64_t* sourceTime);
__time64_t _mktime64(struct tm* timeptr);
__time64_t _mkgmtime64(struct tm* timeptr);
void _tzset(void);
void _ftime64(struct __timeb64* timeptr);
errno_t _ftime64_s(struct __timeb64* timeptr);
// "hh:mm:ss" and "mm/dd/yy" of the local time, into a buffer of at least 9 characters.
char* _strtime(char* timestr);
char* _strdate(char* datestr);
errno_t _strtime_s(char* buffer, size_t sizeInChars);
errno_t _strdate_s(char* buffer, size_t sizeInChars);

// Strings.
int _stricmp(const char* string1, const char* string2);
int _strnicmp(const char* string1, const char* string2, size_t count);
int _wcsicmp(const WCHAR* string1, const WCHAR* string2);
char* _strdup(const char* strSource);
char* _strupr(char* str);
char* _strlwr(char* str);
char* _strrev(char* str);
size_t strnlen_s(const char* str, size_t numberOfElements);
errno_t strcpy_s(char* dest, rsize_t destSize, const char* src);
errno_t strncpy_s(char* dest, rsize_t destSize, const char* src, rsize_t count);
errno_t strcat_s(char* dest, rsize_t destSize, const char* src);
errno_t strncat_s(char* dest, rsize_t destSize, const char* src, rsize_t count);
errno_t memcpy_s(void* dest, rsize_t destSize, const void* src, rsize_t count);
errno_t memmove_s(void* dest, rsize_t destSize, const void* src, rsize_t count);

// Formatting. _snprintf: at most count characters; no terminator when the text fills or
// exceeds count; -1 when it exceeds count.
int _snprintf(char* buffer, size_t count, const char* format, ...) _CRT_PRINTF(3, 4);
int _vsnprintf(char* buffer, size_t count, const char* format, va_list args);
int sprintf_s(char* buffer, size_t sizeOfBuffer, const char* format, ...) _CRT_PRINTF(3, 4);
int vsprintf_s(char* buffer, size_t sizeOfBuffer, const char* format, va_list args);
int _snprintf_s(char* buffer, size_t sizeOfBuffer, size_t count, const char* format, ...)
    _CRT_PRINTF(4, 5);
int _vsnprintf_s(char* buffer, size_t sizeOfBuffer, size_t count, const char* format,
                 va_list args);
int _scprintf(const char* format, ...) _CRT_PRINTF(1, 2);
int _vscprintf(const char* format, va_list args);

// Numbers. For a radix other than 10 a negative value is written as its unsigned two's
// complement; _ltoa uses the 32-bit complement of a Windows long when the value fits in one.
char* _itoa(int value, char* buffer, int radix);
char* _ltoa(long value, char* buffer, int radix);
char* _ultoa(unsigned long value, char* buffer, int radix);
char* _i64toa(long long value, char* buffer, int radix);
char* _ui64toa(unsigned long long value, char* buffer, int radix);
errno_t _itoa_s(int value, char* buffer, size_t size, int radix);
errno_t _ltoa_s(long value, char* buffer, size_t size, int radix);
errno_t _ultoa_s(unsigned long value, char* buffer, size_t size, int radix);
errno_t _i64toa_s(long long value, char* buffer, size_t size, int radix);
errno_t _ui64toa_s(unsigned long long value, char* buffer, size_t size, int radix);
long long _atoi64(const char* str);
long long _strtoi64(const char* strSource, char** endptr, int base);
unsigned long long _strtoui64(const char* strSource, char** endptr, int base);

// Files.
int _fseeki64(FILE* stream, long long offset, int origin);
long long _ftelli64(FILE* stream);
long long _lseeki64(int fd, long long offset, int origin);
long _filelength(int fd);
long long _filelengthi64(int fd);
int _fileno(FILE* stream);
int _access(const char* path, int mode);
errno_t _access_s(const char* path, int mode);
int _unlink(const char* filename);
int _mkdir(const char* dirname);
int _rmdir(const char* dirname);
errno_t fopen_s(FILE** pFile, const char* filename, const char* mode);
FILE* _fsopen(const char* filename, const char* mode, int shflag);
}

// The array forms the Microsoft headers add for C++.
template <size_t N>
inline errno_t strcpy_s(char (&dest)[N], const char* src) {
  return strcpy_s(dest, N, src);
}
template <size_t N>
inline errno_t strncpy_s(char (&dest)[N], const char* src, size_t count) {
  return strncpy_s(dest, N, src, count);
}
template <size_t N>
inline errno_t strcat_s(char (&dest)[N], const char* src) {
  return strcat_s(dest, N, src);
}
template <size_t N>
inline errno_t strncat_s(char (&dest)[N], const char* src, size_t count) {
  return strncat_s(dest, N, src, count);
}
template <size_t N>
inline errno_t _itoa_s(int value, char (&buffer)[N], int radix) {
  return _itoa_s(value, buffer, N, radix);
}
template <size_t N>
_CRT_PRINTF(2, 3)
inline int sprintf_s(char (&buffer)[N], const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = vsprintf_s(buffer, N, format, args);
  va_end(args);
  return result;
}
template <size_t N>
_CRT_PRINTF(3, 4)
inline int _snprintf_s(char (&buffer)[N], size_t count, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = _vsnprintf_s(buffer, N, count, format, args);
  va_end(args);
  return result;
}
