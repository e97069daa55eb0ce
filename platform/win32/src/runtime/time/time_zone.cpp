// The time zone as the C library knows it from TZ.
#include "runtime/time/file_time.h"

#include <errhandlingapi.h>
#include <fileapi.h>
#include <timezoneapi.h>
#include <winerror.h>

#include <cstring>
#include <ctime>

namespace {

using namespace lumora::platform;

constexpr int64_t kSecondsPerDay = 86400;

struct LocalState {
  bool daylight;
  long offset;  // seconds east of UTC
};

LocalState LocalStateAt(time_t when) {
  struct tm local {};
  localtime_r(&when, &local);
  return LocalState{local.tm_isdst > 0, local.tm_gmtoff};
}

long CurrentOffsetSeconds() { return LocalStateAt(time(nullptr)).offset; }

// The first second at which the zone is in the state it has at `after`, given that it is in
// another state at `before`.
time_t FindTransition(time_t before, time_t after) {
  const bool target = LocalStateAt(after).daylight;
  while (after - before > 1) {
    const time_t middle = before + (after - before) / 2;
    (LocalStateAt(middle).daylight == target ? after : before) = middle;
  }
  return after;
}

// The local wall time in the old offset at which a transition happens, as Windows gives it.
SYSTEMTIME TransitionDate(time_t transition, long old_offset) {
  const int64_t wall = static_cast<int64_t>(transition) + old_offset;
  FILETIME ft = MakeFileTime(static_cast<uint64_t>(wall) * kFileTimePerSecond + kUnixEpochAsFileTime);
  SYSTEMTIME date{};
  FileTimeToSystemTime(&ft, &date);
  return date;
}

void CopyName(WCHAR* target, size_t capacity, const char* name) {
  size_t i = 0;
  for (; name != nullptr && name[i] != '\0' && i + 1 < capacity; ++i) {
    target[i] = static_cast<WCHAR>(static_cast<unsigned char>(name[i]));
  }
  target[i] = 0;
}

// Scans the current year day by day for the zone's switches into and out of daylight time.
struct YearRules {
  bool has_daylight = false;
  long standard_offset = 0;
  long daylight_offset = 0;
  SYSTEMTIME daylight_date{};
  SYSTEMTIME standard_date{};
};

YearRules ScanYear(time_t now) {
  struct tm today {};
  gmtime_r(&now, &today);
  struct tm start {};
  start.tm_year = today.tm_year;
  start.tm_mday = 1;
  const time_t year_start = timegm(&start);
  YearRules rules;
  rules.standard_offset = -timezone;
  LocalState previous = LocalStateAt(year_start);
  for (int day = 1; day <= 366; ++day) {
    const time_t t = year_start + day * kSecondsPerDay;
    const LocalState state = LocalStateAt(t);
    if (!state.daylight) rules.standard_offset = state.offset;
    if (state.daylight != previous.daylight) {
      const time_t transition = FindTransition(t - kSecondsPerDay, t);
      const SYSTEMTIME date = TransitionDate(transition, previous.offset);
      (state.daylight ? rules.daylight_date : rules.standard_date) = date;
      if (state.daylight) rules.daylight_offset = state.offset;
      rules.has_daylight = true;
    }
    previous = state;
  }
  return rules;
}

}  // namespace

extern "C" DWORD WINAPI GetTimeZoneInformation(LPTIME_ZONE_INFORMATION lpTimeZoneInformation) {
  if (lpTimeZoneInformation == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return TIME_ZONE_ID_INVALID;
  }
  tzset();
  const time_t now = time(nullptr);
  const YearRules rules = ScanYear(now);
  TIME_ZONE_INFORMATION& info = *lpTimeZoneInformation;
  std::memset(&info, 0, sizeof(info));
  info.Bias = static_cast<LONG>(-rules.standard_offset / 60);
  CopyName(info.StandardName, 32, tzname[0]);
  CopyName(info.DaylightName, 32, tzname[1]);
  if (!rules.has_daylight) return TIME_ZONE_ID_UNKNOWN;
  info.StandardDate = rules.standard_date;
  info.DaylightDate = rules.daylight_date;
  info.DaylightBias = static_cast<LONG>(-(rules.daylight_offset - rules.standard_offset) / 60);
  return LocalStateAt(now).daylight ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

extern "C" BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime) {
  if (lpFileTime == nullptr || lpLocalFileTime == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int64_t shift = static_cast<int64_t>(CurrentOffsetSeconds()) * static_cast<int64_t>(kFileTimePerSecond);
  *lpLocalFileTime = MakeFileTime(FileTimeValue(*lpFileTime) + static_cast<uint64_t>(shift));
  return TRUE;
}

extern "C" BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime) {
  if (lpLocalFileTime == nullptr || lpFileTime == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int64_t shift = static_cast<int64_t>(CurrentOffsetSeconds()) * static_cast<int64_t>(kFileTimePerSecond);
  *lpFileTime = MakeFileTime(FileTimeValue(*lpLocalFileTime) - static_cast<uint64_t>(shift));
  return TRUE;
}
