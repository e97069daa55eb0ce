#include "runtime/time/file_time.h"

#include "runtime/time/civil_date.h"
#include "tm_system_time.h"

#include <errhandlingapi.h>
#include <sysinfoapi.h>
#include <timezoneapi.h>
#include <winerror.h>

namespace lumora::platform {

uint64_t FileTimeFromTimespec(const timespec& ts) {
  const int64_t seconds_since_1601 =
      static_cast<int64_t>(ts.tv_sec) + static_cast<int64_t>(kUnixEpochAsFileTime / kFileTimePerSecond);
  if (seconds_since_1601 < 0) return 0;
  return static_cast<uint64_t>(seconds_since_1601) * kFileTimePerSecond +
         static_cast<uint64_t>(ts.tv_nsec) / 100;
}

uint64_t NowAsFileTime() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return FileTimeFromTimespec(ts);
}

}  // namespace lumora::platform

namespace {

using namespace lumora::platform;

constexpr uint64_t kFileTimePerDay = 86400ULL * kFileTimePerSecond;
constexpr int64_t kDaysFrom1601To1970 = 134774;

bool IsValidSystemTime(const SYSTEMTIME& st) {
  return st.wYear >= 1601 && st.wYear <= 30828 && st.wMonth >= 1 && st.wMonth <= 12 &&
         st.wDay >= 1 && st.wDay <= DaysInMonth(st.wYear, st.wMonth) && st.wHour < 24 &&
         st.wMinute < 60 && st.wSecond < 60 && st.wMilliseconds < 1000;
}

}  // namespace

extern "C" BOOL WINAPI FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
  if (lpFileTime == nullptr || lpSystemTime == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const uint64_t value = FileTimeValue(*lpFileTime);
  // Windows refuses values that would be negative as a signed 64-bit count.
  if (value >> 63) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int64_t days_since_1970 = static_cast<int64_t>(value / kFileTimePerDay) - kDaysFrom1601To1970;
  const uint64_t in_day = value % kFileTimePerDay;
  const CivilDate date = CivilFromDays(days_since_1970);
  lpSystemTime->wYear = static_cast<WORD>(date.year);
  lpSystemTime->wMonth = static_cast<WORD>(date.month);
  lpSystemTime->wDay = static_cast<WORD>(date.day);
  lpSystemTime->wDayOfWeek = static_cast<WORD>(WeekdayFromDays(days_since_1970));
  lpSystemTime->wHour = static_cast<WORD>(in_day / (3600 * kFileTimePerSecond));
  lpSystemTime->wMinute = static_cast<WORD>(in_day / (60 * kFileTimePerSecond) % 60);
  lpSystemTime->wSecond = static_cast<WORD>(in_day / kFileTimePerSecond % 60);
  lpSystemTime->wMilliseconds = static_cast<WORD>(in_day / 10000 % 1000);
  return TRUE;
}

extern "C" BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime) {
  if (lpSystemTime == nullptr || lpFileTime == nullptr || !IsValidSystemTime(*lpSystemTime)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const SYSTEMTIME& st = *lpSystemTime;
  const int64_t days_since_1601 = DaysFromCivil(st.wYear, st.wMonth, st.wDay) + kDaysFrom1601To1970;
  const uint64_t seconds = static_cast<uint64_t>(days_since_1601) * 86400ULL + st.wHour * 3600ULL +
                           st.wMinute * 60ULL + st.wSecond;
  const uint64_t value = seconds * kFileTimePerSecond + st.wMilliseconds * 10000ULL;
  // The last representable moment is 30828-09-14 02:48:05.477.
  if (value >> 63) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpFileTime = MakeFileTime(value);
  return TRUE;
}

extern "C" void WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
  if (lpSystemTimeAsFileTime != nullptr) *lpSystemTimeAsFileTime = MakeFileTime(NowAsFileTime());
}

extern "C" void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime) {
  if (lpSystemTime == nullptr) return;
  const FILETIME now = MakeFileTime(NowAsFileTime());
  FileTimeToSystemTime(&now, lpSystemTime);
}

extern "C" void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime) {
  if (lpSystemTime == nullptr) return;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm local {};
  localtime_r(&ts.tv_sec, &local);
  *lpSystemTime = lumora::platform::SystemTimeFromTm(local, static_cast<WORD>(ts.tv_nsec / 1000000));
  // A leap second shows as :60 in the C library; SYSTEMTIME has no room for it.
  if (lpSystemTime->wSecond > 59) lpSystemTime->wSecond = 59;
}

extern "C" LONG WINAPI CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2) {
  if (lpFileTime1 == nullptr || lpFileTime2 == nullptr) return 0;
  const uint64_t a = FileTimeValue(*lpFileTime1);
  const uint64_t b = FileTimeValue(*lpFileTime2);
  return a < b ? -1 : (a > b ? 1 : 0);
}
