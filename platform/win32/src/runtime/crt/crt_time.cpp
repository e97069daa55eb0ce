// Microsoft's 64-bit time functions over the C library's 64-bit time_t.
#include <wincrt.h>

#include <cstring>
#include <ctime>

namespace {

// The Microsoft run-time's range: 1970-01-01 00:00:00 to 3000-12-31 23:59:59 UTC.
bool InMicrosoftRange(__time64_t t) { return t >= 0 && t <= _MAX__TIME64_T; }

// On failure the Microsoft run-time sets every field of the result to -1.
void MarkInvalid(struct tm* target) {
  // A null target is tolerated here, so a caller may mark the result before it knows there is one.
  if (target == nullptr) return;
  // The fields are ints, so filling each byte with 0xFF makes each of them read as -1.
  std::memset(target, 0xFF, sizeof(*target));
}

// One buffer per thread, shared by _gmtime64 and _localtime64: a later call to either on the same
// thread overwrites the earlier result.
struct tm* ThreadTimeBuffer() {
  thread_local struct tm buffer;
  return &buffer;
}

// Both converters run in the same way; only the C library call differs.
template <struct tm* (*Convert)(const time_t*, struct tm*)>
errno_t ConvertTime(struct tm* target, const __time64_t* source) {
  if (target == nullptr) return EINVAL;
  // A source of -1, the usual failure value of a time call, lands here: the target's fields become
  // -1 and the result is EINVAL.
  if (source == nullptr || !InMicrosoftRange(*source)) {
    MarkInvalid(target);
    return EINVAL;
  }
  const time_t t = static_cast<time_t>(*source);
  if (Convert(&t, target) == nullptr) {
    MarkInvalid(target);
    return EINVAL;
  }
  return 0;
}

// The C library's own failure value, -1, is below the range too, so both kinds of failure leave as
// -1.
__time64_t InRangeOrFail(time_t t) { return InMicrosoftRange(t) ? t : -1; }

errno_t FormatLocalNow(char* buffer, size_t size, const char* format) {
  if (buffer == nullptr || size == 0) return EINVAL;
  // Both formats in use give 8 characters, such as "23:59:59", and need 9 with the terminator. A
  // shorter buffer gets an empty string.
  if (size < 9) {
    buffer[0] = '\0';
    return ERANGE;
  }
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  strftime(buffer, size, format, &local);
  return 0;
}

}  // namespace

extern "C" {

__time64_t _time64(__time64_t* destTime) {
  const __time64_t now = time(nullptr);
  if (destTime != nullptr) *destTime = now;
  return now;
}

errno_t _gmtime64_s(struct tm* tmDest, const __time64_t* sourceTime) {
  return ConvertTime<gmtime_r>(tmDest, sourceTime);
}

struct tm* _gmtime64(const __time64_t* sourceTime) {
  return _gmtime64_s(ThreadTimeBuffer(), sourceTime) == 0 ? ThreadTimeBuffer() : nullptr;
}

errno_t _localtime64_s(struct tm* tmDest, const __time64_t* sourceTime) {
  return ConvertTime<localtime_r>(tmDest, sourceTime);
}

struct tm* _localtime64(const __time64_t* sourceTime) {
  return _localtime64_s(ThreadTimeBuffer(), sourceTime) == 0 ? ThreadTimeBuffer() : nullptr;
}

// mktime also normalizes the caller's fields in place, and they stay changed even when the result
// is out of range.
__time64_t _mktime64(struct tm* timeptr) {
  if (timeptr == nullptr) return -1;
  return InRangeOrFail(mktime(timeptr));
}

// Reads the fields as UTC, where _mktime64 reads them as local time.
__time64_t _mkgmtime64(struct tm* timeptr) {
  if (timeptr == nullptr) return -1;
  return InRangeOrFail(timegm(timeptr));
}

void _tzset(void) { tzset(); }

errno_t _ftime64_s(struct __timeb64* timeptr) {
  if (timeptr == nullptr) return EINVAL;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local {};
  localtime_r(&now.tv_sec, &local);  // also brings the C library's timezone up to date
  timeptr->time = now.tv_sec;
  // Whole milliseconds, rounded down: 987654321 ns gives 987, so the value stays within 0 to 999.
  timeptr->millitm = static_cast<unsigned short>(now.tv_nsec / 1000000);
  // The C library counts seconds west of UTC and this field minutes: one hour east is -3600,
  // stored as -60.
  timeptr->timezone = static_cast<short>(timezone / 60);
  // A negative tm_isdst means unknown and is reported as no daylight saving time.
  timeptr->dstflag = static_cast<short>(local.tm_isdst > 0 ? 1 : 0);
  return 0;
}

void _ftime64(struct __timeb64* timeptr) { _ftime64_s(timeptr); }

errno_t _strtime_s(char* buffer, size_t sizeInChars) {
  return FormatLocalNow(buffer, sizeInChars, "%H:%M:%S");
}

errno_t _strdate_s(char* buffer, size_t sizeInChars) {
  return FormatLocalNow(buffer, sizeInChars, "%m/%d/%y");
}

// No size is passed in, so the caller must supply room for at least 9 characters.
char* _strtime(char* timestr) { return _strtime_s(timestr, 9) == 0 ? timestr : nullptr; }

char* _strdate(char* datestr) { return _strdate_s(datestr, 9) == 0 ? datestr : nullptr; }

}  // extern "C"
