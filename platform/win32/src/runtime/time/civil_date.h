// Proleptic Gregorian calendar arithmetic on day numbers, independent of the C library's
// range limits (FILETIME reaches from 1601 to the year 30828).
#pragma once

#include <cstdint>

namespace lumora::platform {

struct CivilDate {
  int64_t year;
  unsigned month;  // 1..12
  unsigned day;    // 1..31
};

// Days since 1970-01-01 (negative before it).
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day);
CivilDate CivilFromDays(int64_t days);
unsigned DaysInMonth(int64_t year, unsigned month);
// 0 = Sunday, as SYSTEMTIME.wDayOfWeek.
unsigned WeekdayFromDays(int64_t days);

}  // namespace lumora::platform
