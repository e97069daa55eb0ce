/*
 * Checks the Win32 time calls against each other, against fixed dates and against the C library.
 * Value and Make carry a FILETIME to and from one 64-bit count of 100 ns units, so the tests can
 * do plain arithmetic on it. The zone tests change the TZ variable of the whole process, and their
 * fixture puts it back after each test.
 */
#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(TickCount, IsMonotonicAndInStepWithTheOtherClocks) {
  LARGE_INTEGER frequency;
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  // Ten million counts a second is 100 ns a count, which is why dividing by 10000 further down
  // gives milliseconds.
  EXPECT_EQ(frequency.QuadPart, 10000000);

  // The readings are nested: the second set is taken in reverse order, so the counter encloses the
  // 64-bit ticks, and those enclose the 32-bit ones.
  LARGE_INTEGER counter_before;
  ASSERT_TRUE(QueryPerformanceCounter(&counter_before));
  const ULONGLONG tick64_before = GetTickCount64();
  const DWORD tick_before = GetTickCount();
  const DWORD time_before = timeGetTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const DWORD time_after = timeGetTime();
  const DWORD tick_after = GetTickCount();
  const ULONGLONG tick64_after = GetTickCount64();
  LARGE_INTEGER counter_after;
  ASSERT_TRUE(QueryPerformanceCounter(&counter_after));

  // Unsigned differences are what callers use across the 49.7-day wrap.
  EXPECT_GE(tick_after - tick_before, 50u);
  EXPECT_GE(time_after - time_before, 50u);
  EXPECT_GE(tick64_after - tick64_before, 50u);
  // A sleep has only a lower bound, so the upper limit is loose. It would still catch a count kept
  // in microseconds, about 50000 here.
  EXPECT_LT(tick64_after - tick64_before, 30000u);
  // Cutting to whole milliseconds can make the ticks show one more than the counter. From 0.9 ms
  // to 51.0 ms the counter gives 50, while the ticks go from 0 to 51; hence the + 1 below.
  const LONGLONG counter_ms = (counter_after.QuadPart - counter_before.QuadPart) / 10000;
  EXPECT_GE(counter_ms, 50);
  // The counter spans the other readings, so it cannot have seen less time than they did.
  EXPECT_GE(static_cast<ULONGLONG>(counter_ms) + 1, tick64_after - tick64_before);
  // All three count the same clock: the 32-bit forms are the low bits of the 64-bit count.
  const DWORD tick = GetTickCount();
  const DWORD time = timeGetTime();
  // Read last, so that it is not behind the two 32-bit readings. If it were 1 ms behind, the
  // unsigned difference would wrap to 4294967295 and fail.
  const ULONGLONG tick64 = GetTickCount64();
  EXPECT_LE(static_cast<DWORD>(tick64) - tick, 1000u);
  EXPECT_LE(static_cast<DWORD>(tick64) - time, 1000u);
  // Holds only if the counter and the ticks start from the same origin, not merely run at the same
  // rate.
  EXPECT_LE(tick64 - static_cast<ULONGLONG>(counter_after.QuadPart / 10000), 30000u);
}

TEST(TickCount, NeverGoesBackwards) {
  ULONGLONG previous = GetTickCount64();
  LONGLONG previous_counter = 0;
  for (int i = 0; i < 100000; ++i) {
    const ULONGLONG now = GetTickCount64();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    // Equal readings are fine, since many rounds fall within one millisecond.
    ASSERT_GE(now, previous);
    ASSERT_GE(counter.QuadPart, previous_counter);
    previous = now;
    previous_counter = counter.QuadPart;
  }
}

TEST(TimerPeriod, RequestsAreCountedAndMustBePaired) {
  // Zero lies below the smallest period, which the capabilities further down give as 1.
  EXPECT_EQ(timeBeginPeriod(0), static_cast<MMRESULT>(TIMERR_NOCANDO));
  EXPECT_EQ(timeEndPeriod(3), static_cast<MMRESULT>(TIMERR_NOCANDO));  // never begun
  EXPECT_EQ(timeBeginPeriod(3), static_cast<MMRESULT>(TIMERR_NOERROR));
  EXPECT_EQ(timeBeginPeriod(3), static_cast<MMRESULT>(TIMERR_NOERROR));
  EXPECT_EQ(timeEndPeriod(3), static_cast<MMRESULT>(TIMERR_NOERROR));
  EXPECT_EQ(timeEndPeriod(3), static_cast<MMRESULT>(TIMERR_NOERROR));
  // Two begins were matched by two ends, so the count for 3 ms is back at zero and a third end is
  // refused.
  EXPECT_EQ(timeEndPeriod(3), static_cast<MMRESULT>(TIMERR_NOCANDO));

  TIMECAPS caps{};
  ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  EXPECT_EQ(caps.wPeriodMin, 1u);
  EXPECT_GE(caps.wPeriodMax, 1000u);
  // A structure size one byte short must be refused, as must a null pointer.
  EXPECT_NE(timeGetDevCaps(&caps, sizeof caps - 1), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  EXPECT_NE(timeGetDevCaps(nullptr, sizeof caps), static_cast<MMRESULT>(MMSYSERR_NOERROR));
}

// The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
ULONGLONG Value(const FILETIME& ft) { return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

// The casts split the value: 0x100000000 becomes low half 0 and high half 1.
FILETIME Make(ULONGLONG value) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(value);
  ft.dwHighDateTime = static_cast<DWORD>(value >> 32);
  return ft;
}

struct DateCase {
  // Counted in 100 ns units from the start of 1601, UTC.
  ULONGLONG file_time;
  SYSTEMTIME system_time;  // year, month, day of week, day, hour, minute, second, ms
};

TEST(FileTime, ConvertsKnownDatesBothWays) {
  const ULONGLONG kSecond = 10000000ULL;
  const ULONGLONG k1970 = 116444736000000000ULL;
  // In the 2024 row the extra 12345678 units are 1.2345678 s, so second 1 and millisecond 234 are
  // expected and 5678 units are dropped. The last row is the largest signed 64-bit value, cut down
  // to a whole millisecond.
  const DateCase cases[] = {
      {0, {1601, 1, 1, 1, 0, 0, 0, 0}},                                       // a Monday
      {k1970, {1970, 1, 4, 1, 0, 0, 0, 0}},                                   // a Thursday
      {k1970 + 951782400ULL * kSecond, {2000, 2, 2, 29, 0, 0, 0, 0}},         // leap day of a 400-year
      {k1970 + 1709164800ULL * kSecond + 12345678, {2024, 2, 4, 29, 0, 0, 1, 234}},
      {k1970 + 2147483647ULL * kSecond, {2038, 1, 2, 19, 3, 14, 7, 0}},       // past 32-bit time_t
      {k1970 + 4102444799ULL * kSecond + 9990000, {2099, 12, 4, 31, 23, 59, 59, 999}},
      {k1970 + 32503680000ULL * kSecond, {3000, 1, 3, 1, 0, 0, 0, 0}},
      {0x7FFFFFFFFFFFFFFFULL - 0x7FFFFFFFFFFFFFFFULL % 10000, {30828, 9, 4, 14, 2, 48, 5, 477}},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.system_time.wYear);
    const FILETIME ft = Make(c.file_time);
    SYSTEMTIME st{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
    EXPECT_EQ(st.wYear, c.system_time.wYear);
    EXPECT_EQ(st.wMonth, c.system_time.wMonth);
    EXPECT_EQ(st.wDayOfWeek, c.system_time.wDayOfWeek);
    EXPECT_EQ(st.wDay, c.system_time.wDay);
    EXPECT_EQ(st.wHour, c.system_time.wHour);
    EXPECT_EQ(st.wMinute, c.system_time.wMinute);
    EXPECT_EQ(st.wSecond, c.system_time.wSecond);
    EXPECT_EQ(st.wMilliseconds, c.system_time.wMilliseconds);
    FILETIME back{};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &back));
    EXPECT_EQ(Value(back), c.file_time - c.file_time % 10000);  // milliseconds survive, not 100 ns
  }
}

TEST(FileTime, RefusesValuesOutOfRange) {
  // With the top bit set the value is negative when read as a signed 64-bit number.
  const FILETIME negative = Make(0x8000000000000000ULL);
  SYSTEMTIME st{};
  EXPECT_FALSE(FileTimeToSystemTime(&negative, &st));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // Each entry breaks one rule: a year before 1601, 29 February in a common year, or a month, day,
  // hour, minute, second or millisecond just outside its range.
  const SYSTEMTIME bad[] = {
      {1600, 12, 0, 31, 0, 0, 0, 0}, {2023, 2, 0, 29, 0, 0, 0, 0}, {2024, 13, 0, 1, 0, 0, 0, 0},
      {2024, 1, 0, 0, 0, 0, 0, 0},   {2024, 1, 0, 1, 24, 0, 0, 0}, {2024, 1, 0, 1, 0, 60, 0, 0},
      {2024, 1, 0, 1, 0, 0, 60, 0},  {2024, 1, 0, 1, 0, 0, 0, 1000},
  };
  for (const SYSTEMTIME& s : bad) {
    FILETIME ft{};
    // Cleared in each round, so that the code left by the previous entry cannot pass for this
    // one's.
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&s, &ft)) << s.wYear << "-" << s.wMonth << "-" << s.wDay;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  // One millisecond after the last date in the table above, which still converts.
  const SYSTEMTIME past_the_last = {30828, 9, 0, 14, 2, 48, 5, 478};
  FILETIME unused{};
  EXPECT_FALSE(SystemTimeToFileTime(&past_the_last, &unused));
  // That day was a Thursday (4), but 0 is given here: a wrong day of the week does not make the
  // conversion fail.
  const SYSTEMTIME leap_day = {2024, 2, 0, 29, 0, 0, 0, 0};
  FILETIME ft{};
  EXPECT_TRUE(SystemTimeToFileTime(&leap_day, &ft));
}

TEST(FileTime, SystemTimeAgreesWithTheCLibraryClock) {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const ULONGLONG seconds = (Value(now) - 116444736000000000ULL) / 10000000ULL;
  const ULONGLONG c_now = static_cast<ULONGLONG>(time(nullptr));
  // The smaller is taken from the larger because an unsigned difference below zero would wrap.
  EXPECT_LE(seconds > c_now ? seconds - c_now : c_now - seconds, 2u);

  // Read between two C library readings of the same second, so that no boundary lies between.
  // The readings use the precise clock: time() reads the coarse one, which can still show the
  // last second a few milliseconds after the precise clock has passed the boundary.
  const auto seconds_now = [] {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec;
  };
  SYSTEMTIME utc{};
  time_t before = 0;
  // Differs from before, so that the loop body runs at least once.
  time_t after = 1;
  while (before != after) {
    before = seconds_now();
    GetSystemTime(&utc);
    after = seconds_now();
  }
  struct tm broken {};
  gmtime_r(&before, &broken);
  // The C structure counts years from 1900 and months from 0; its weekdays start at Sunday as 0,
  // like wDayOfWeek.
  EXPECT_EQ(utc.wYear, broken.tm_year + 1900);
  EXPECT_EQ(utc.wMonth, broken.tm_mon + 1);
  EXPECT_EQ(utc.wDay, broken.tm_mday);
  EXPECT_EQ(utc.wDayOfWeek, broken.tm_wday);
  EXPECT_EQ(utc.wHour, broken.tm_hour);
  EXPECT_EQ(utc.wSecond, broken.tm_sec);
  EXPECT_LT(utc.wMilliseconds, 1000);
}

TEST(FileTime, CompareOrdersByValue) {
  // The low halves alone would give the wrong order: a has 5 there and b has 0, but b's high half
  // is 1.
  const FILETIME a = Make(5);
  const FILETIME b = Make(0x100000000ULL);
  EXPECT_EQ(CompareFileTime(&a, &b), -1);
  EXPECT_EQ(CompareFileTime(&b, &a), 1);
  EXPECT_EQ(CompareFileTime(&a, &a), 0);
}

class TimeZoneTest : public ::testing::Test {
 protected:
  void SetZone(const char* zone) {
    setenv("TZ", zone, 1);
    // Makes the C library read TZ again after the change.
    tzset();
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_value_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  const char* saved_ = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer from getenv; after that saved_ is only tested
  // for null. It must be declared after saved_, which its initializer reads.
  std::string saved_value_ = saved_ ? saved_ : "";
};

TEST_F(TimeZoneTest, LocalFileTimeUsesTheCurrentOffset) {
  // TZ gives what must be added to local time to reach UTC, so -9 means nine hours ahead.
  SetZone("JST-9");
  const FILETIME utc = Make(116444736000000000ULL);
  FILETIME local{};
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  EXPECT_EQ(Value(local) - Value(utc), 9ULL * 3600 * 10000000ULL);
  FILETIME back{};
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
  EXPECT_EQ(Value(back), Value(utc));

  SYSTEMTIME wall{};
  SYSTEMTIME utc_now{};
  GetLocalTime(&wall);
  GetSystemTime(&utc_now);
  // Adding a day before the remainder handles midnight: 05:00 local against 20:00 UTC gives -900,
  // then 540.
  const int minutes = ((wall.wHour - utc_now.wHour) * 60 + wall.wMinute - utc_now.wMinute + 1440) % 1440;
  EXPECT_NEAR(minutes, 540, 1);  // a minute may turn between the two readings
}

TEST_F(TimeZoneTest, ZoneInformationDescribesTheRules) {
  SetZone("UTC0");
  TIME_ZONE_INFORMATION info{};
  EXPECT_EQ(GetTimeZoneInformation(&info), static_cast<DWORD>(TIME_ZONE_ID_UNKNOWN));
  EXPECT_EQ(info.Bias, 0);

  SetZone("JST-9");
  EXPECT_EQ(GetTimeZoneInformation(&info), static_cast<DWORD>(TIME_ZONE_ID_UNKNOWN));
  EXPECT_EQ(info.Bias, -540);
  EXPECT_EQ(info.StandardName[0], u'J');
  EXPECT_EQ(info.DaylightDate.wMonth, 0);

  // US Eastern: daylight time from the second Sunday of March to the first Sunday of
  // November, both at 2:00 local time.
  SetZone("EST5EDT,M3.2.0,M11.1.0");
  // The answer depends on the date of the run, so both are accepted.
  const DWORD id = GetTimeZoneInformation(&info);
  EXPECT_TRUE(id == TIME_ZONE_ID_STANDARD || id == TIME_ZONE_ID_DAYLIGHT);
  EXPECT_EQ(info.Bias, 300);
  EXPECT_EQ(info.StandardBias, 0);
  // Added to Bias in summer: 300 - 60 = 240 minutes, four hours behind UTC.
  EXPECT_EQ(info.DaylightBias, -60);
  EXPECT_EQ(info.DaylightDate.wMonth, 3);
  EXPECT_EQ(info.DaylightDate.wDayOfWeek, 0);
  // The second Sunday falls on the 8th to the 14th, so wDay is taken here as a day of the month,
  // not as a week number.
  EXPECT_GE(info.DaylightDate.wDay, 8);
  EXPECT_LE(info.DaylightDate.wDay, 14);
  EXPECT_EQ(info.DaylightDate.wHour, 2);
  EXPECT_EQ(info.StandardDate.wMonth, 11);
  EXPECT_EQ(info.StandardDate.wDayOfWeek, 0);
  EXPECT_LE(info.StandardDate.wDay, 7);
  EXPECT_EQ(info.StandardDate.wHour, 2);
  EXPECT_EQ(std::u16string(info.DaylightName), u"EDT");
}

}  // namespace
