/*
 * Converts between calendar fields, Windows time structures and a count of seconds since 1970, and
 * formats both times and time spans. CTime stores only the count; its getters and Format break it
 * down into local time on each call, while FormatGmt uses UTC. Format strings are adapted to glibc
 * before they reach strftime.
 */
#include <afx.h>

#include <cstring>

#include "tm_system_time.h"

namespace {

// FILETIME counts 100 ns from 1601-01-01 UTC.
constexpr long long kFileTimeUnixEpoch = 116444736000000000LL;
// One second is ten million steps of 100 ns.
constexpr long long kFileTimeTicksPerSecond = 10000000LL;

// The C library counts years from 1900 and months from 0, so March 2024 is passed as year 124 and
// month 2. mktime normalizes fields that are out of range and returns -1 if the time cannot be
// represented.
__time64_t LocalPartsToTime(int year, int month, int day, int hour, int minute, int second, int dst) {
  struct tm parts {};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  // A negative dst lets the C library decide whether daylight saving applies; otherwise the
  // caller's choice is reduced to 0 or 1.
  parts.tm_isdst = dst < 0 ? -1 : (dst > 0 ? 1 : 0);
  return mktime(&parts);
}

// The Windows C runtime's '#' flag ("%#d", "%#H") removes leading zeros; glibc spells it '-'.
std::string ToGlibcTimeFormat(const char* format) {
  std::string out;
  for (const char* p = format; *p != 0; ++p) {
    out += *p;
    if (*p != '%' || p[1] == 0) continue;
    // The character after the percent sign is consumed here as well, so the second half of "%%" is
    // not taken as the start of a new field. "%#d" becomes "%-d", while "%%#d" stays unchanged.
    ++p;
    if (*p == '#' && p[1] != 0) {
      out += '-';
      ++p;
    }
    out += *p;
  }
  return out;
}

CString FormatParts(const struct tm* parts, LPCSTR pszFormat) {
  // Null parts mean that the time could not be broken down, and they give empty text.
  if (parts == nullptr || pszFormat == nullptr || *pszFormat == 0) return CString();
  std::string format = ToGlibcTimeFormat(pszFormat);
  // strftime gives 0 both for "too small" and for an empty result; grow a few times, then
  // accept the empty text.
  for (size_t size = 128; size <= 128 * 1024; size *= 8) {
    std::string buffer(size, '\0');
    size_t n = strftime(buffer.data(), size, format.c_str(), parts);
    if (n > 0) return CString(buffer.data(), static_cast<int>(n));
  }
  return CString();
}

}  // namespace

// Nested from days down to seconds: 1 day, 2 hours, 3 minutes and 4 seconds give 4 + 60 * (3 + 60
// * 26) = 93784. The 24LL makes the day product 64 bits wide, so large day counts do not overflow
// an int.
CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept
    : m_timeSpan(nSecs + 60 * (nMins + 60 * (nHours + 24LL * lDays))) {}

CString CTimeSpan::Format(LPCSTR pszFormat) const {
  CString out;
  for (const char* p = pszFormat == nullptr ? "" : pszFormat; *p != 0; ++p) {
    // A lone percent sign at the end of the format is copied as it stands, since no letter follows
    // it.
    if (*p != '%' || p[1] == 0) {
      out += *p;
      continue;
    }
    switch (*++p) {
      // Days are printed as a total without padding; the other fields use at least two digits.
      case 'D': out.AppendFormat("%lld", static_cast<long long>(GetDays())); break;
      case 'H': out.AppendFormat("%02d", static_cast<int>(GetHours())); break;
      case 'M': out.AppendFormat("%02d", static_cast<int>(GetMinutes())); break;
      case 'S': out.AppendFormat("%02d", static_cast<int>(GetSeconds())); break;
      default: out += *p; break;  // "%%" and unknown letters give the character itself
    }
  }
  return out;
}

CTime WINAPI CTime::GetCurrentTime() noexcept { return CTime(time(nullptr)); }

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
    : m_time(LocalPartsToTime(nYear, nMonth, nDay, nHour, nMin, nSec, nDST)) {}

CTime::CTime(const SYSTEMTIME& st, int nDST)
    : m_time(LocalPartsToTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST)) {}

CTime::CTime(const FILETIME& ft, int nDST) : m_time(0) {
  (void)nDST;  // a FILETIME is an instant; daylight saving changes only its local reading
  // The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
  long long ticks = static_cast<long long>((static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
  // Moves the origin from 1601 to 1970 and drops fractions of a second: a value 10000000 ticks
  // past the epoch constant gives 1.
  m_time = (ticks - kFileTimeUnixEpoch) / kFileTimeTicksPerSecond;
}

// The caller supplies the storage, so no static buffer is shared between threads. Null comes back
// for a null argument or a failed conversion.
struct tm* CTime::GetGmtTm(struct tm* ptm) const {
  if (ptm == nullptr) return nullptr;
  time_t t = m_time;
  return gmtime_r(&t, ptm);
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const {
  if (ptm == nullptr) return nullptr;
  time_t t = m_time;
  return localtime_r(&t, ptm);
}

// Gives local time, and leaves st untouched when it returns false.
bool CTime::GetAsSystemTime(SYSTEMTIME& st) const {
  struct tm parts {};
  if (GetLocalTm(&parts) == nullptr) return false;
  st = lumora::platform::SystemTimeFromTm(parts);
  return true;
}

// A time the C library cannot break down reads as all zeros, as MFC's getters give then.
static struct tm LocalParts(const CTime& time) {
  struct tm parts {};
  if (time.GetLocalTm(&parts) == nullptr) parts = tm{};
  return parts;
}

int CTime::GetYear() const { return LocalParts(*this).tm_year + 1900; }
int CTime::GetMonth() const { return LocalParts(*this).tm_mon + 1; }
int CTime::GetDay() const { return LocalParts(*this).tm_mday; }
int CTime::GetHour() const { return LocalParts(*this).tm_hour; }
int CTime::GetMinute() const { return LocalParts(*this).tm_min; }
int CTime::GetSecond() const { return LocalParts(*this).tm_sec; }
// Sunday is 1 and Saturday is 7, because tm_wday counts from 0.
int CTime::GetDayOfWeek() const { return LocalParts(*this).tm_wday + 1; }

CString CTime::Format(LPCSTR pszFormat) const {
  struct tm parts {};
  return FormatParts(GetLocalTm(&parts), pszFormat);
}

CString CTime::FormatGmt(LPCSTR pszFormat) const {
  struct tm parts {};
  return FormatParts(GetGmtTm(&parts), pszFormat);
}
