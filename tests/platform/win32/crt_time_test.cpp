/*
 * Checks the Microsoft-style time functions against fixed instants and fixed zones: UTC breakdown
 * and its inverse, the accepted range, local time, and the text forms. The zone is process-wide
 * state held in TZ, so tests that depend on it go through the fixture, which sets it and calls
 * _tzset, then puts the earlier value back after each test. Expected numbers are written out
 * rather than computed, so a shared mistake in both directions of a conversion would still show.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class CrtTimeTest : public ::testing::Test {
 protected:
  // _tzset has to follow setenv, because _timezone, _daylight and _tzname are read directly by the
  // tests and are refreshed from TZ by that call.
  void SetZone(const char* zone) {
    setenv("TZ", zone, 1);
    _tzset();
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_value_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    _tzset();
  }

 private:
  // The pointer from getenv may dangle once setenv runs, so its text is copied into saved_value_
  // and saved_ serves afterwards as a was-it-set flag. The copy reads saved_, so saved_ must stay
  // declared first.
  const char* saved_ = std::getenv("TZ");
  std::string saved_value_ = saved_ ? saved_ : "";
};

// Takes calendar values as people write them and applies the struct tm offsets: 2024, 2, 29
// becomes tm_year 124, tm_mon 1, tm_mday 29. Out-of-range days pass through unchanged, which the
// overflow check needs.
struct tm Broken(int year, int month, int day, int hour, int minute, int second) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return t;
}

TEST_F(CrtTimeTest, UtcBreakdownRoundTrips) {
  // Edges of the range: the last second of the first day, the leap days of 2000 and 2024, both
  // sides of the signed 32-bit limit, the last second of 2099, and the largest accepted value.
  const __time64_t samples[] = {0, 86399, 951782400, 1709164800, 2147483647, 2147483648LL, 4102444799LL,
                                _MAX__TIME64_T};
  for (__time64_t t : samples) {
    struct tm broken {};
    ASSERT_EQ(_gmtime64_s(&broken, &t), 0) << t;
    EXPECT_EQ(_mkgmtime64(&broken), t);
    const struct tm* shared = _gmtime64(&t);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->tm_yday, broken.tm_yday);
  }
  struct tm leap = Broken(2024, 2, 29, 12, 0, 0);
  const __time64_t leap_time = _mkgmtime64(&leap);
  EXPECT_EQ(leap_time, 1709208000);
  EXPECT_EQ(leap.tm_wday, 4);  // normalised in place, as the Microsoft run-time does
  struct tm overflow = Broken(2023, 2, 29, 0, 0, 0);
  EXPECT_EQ(_mkgmtime64(&overflow), 1677628800);  // 2023-03-01
  EXPECT_EQ(overflow.tm_mon, 2);
}

TEST_F(CrtTimeTest, RangeOfTheMicrosoftRunTime) {
  struct tm broken {};
  const __time64_t negative = -1;
  EXPECT_EQ(_gmtime64_s(&broken, &negative), EINVAL);
  EXPECT_EQ(broken.tm_year, -1);  // every field marked invalid
  EXPECT_EQ(_gmtime64(&negative), nullptr);
  const __time64_t too_late = _MAX__TIME64_T + 1;
  EXPECT_EQ(_localtime64_s(&broken, &too_late), EINVAL);
  EXPECT_EQ(_gmtime64_s(nullptr, &negative), EINVAL);
  // Midnight on this day would be -86400, so a result of -1 is the error value and not a computed
  // time.
  struct tm before_1970 = Broken(1969, 12, 31, 0, 0, 0);
  EXPECT_EQ(_mkgmtime64(&before_1970), -1);
}

struct ZoneCase {
  const char* zone;
  __time64_t when;
  int hour;
  int day;
  int isdst;
  long timezone_seconds;  // _timezone: seconds west of UTC
};

TEST_F(CrtTimeTest, LocalTimeFollowsTheZone) {
  // For example, 22:13:20 UTC plus 5:30 is 03:43:20 on the 15th. TZ offsets count west as
  // positive, hence the minus sign for zones east of UTC. The July row keeps 18000, since
  // _timezone excludes the daylight hour.
  const ZoneCase cases[] = {
      {"UTC0", 1700000000, 22, 14, 0, 0},                          // 2023-11-14 22:13:20 UTC
      {"JST-9", 1700000000, 7, 15, 0, -32400},                     // next morning in Tokyo
      {"EST5EDT,M3.2.0,M11.1.0", 1700000000, 17, 14, 0, 18000},    // standard time in November
      {"EST5EDT,M3.2.0,M11.1.0", 1689000000, 10, 10, 1, 18000},    // 2023-07-10 14:40 UTC, daylight
      {"IST-5:30", 1700000000, 3, 15, 0, -19800},
  };
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(c.zone);
    SetZone(c.zone);
    struct tm local {};
    ASSERT_EQ(_localtime64_s(&local, &c.when), 0);
    EXPECT_EQ(local.tm_hour, c.hour);
    EXPECT_EQ(local.tm_mday, c.day);
    EXPECT_EQ(local.tm_isdst, c.isdst);
    EXPECT_EQ(_timezone, c.timezone_seconds);
    const struct tm* shared = _localtime64(&c.when);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->tm_hour, c.hour);
    // _mktime64 may normalise its argument, so it gets a copy.
    struct tm again = local;
    EXPECT_EQ(_mktime64(&again), c.when);
  }
  SetZone("EST5EDT,M3.2.0,M11.1.0");
  EXPECT_EQ(_daylight, 1);
  EXPECT_STREQ(_tzname[1], "EDT");
}

TEST_F(CrtTimeTest, FtimeReportsMillisecondsAndZone) {
  SetZone("JST-9");
  __timeb64 now{};
  _ftime64(&now);
  EXPECT_LE(std::llabs(now.time - _time64(nullptr)), 2);
  EXPECT_LT(now.millitm, 1000);
  // Minutes west of UTC here, not the seconds of _timezone: -32400 / 60 = -540.
  EXPECT_EQ(now.timezone, -540);
  EXPECT_EQ(now.dstflag, 0);
  struct _timeb legacy {};
  _ftime(&legacy);
  EXPECT_EQ(legacy.timezone, -540);
}

TEST_F(CrtTimeTest, TimeAndDateStringsHaveTheirFixedShape) {
  char time_text[9];
  char date_text[9];
  ASSERT_EQ(_strtime(time_text), time_text);
  ASSERT_EQ(_strdate(date_text), date_text);
  EXPECT_EQ(std::strlen(time_text), 8u);
  EXPECT_EQ(time_text[2], ':');
  EXPECT_EQ(time_text[5], ':');
  EXPECT_EQ(date_text[2], '/');
  EXPECT_EQ(date_text[5], '/');
  // One byte short of the eight characters plus terminator. The filler shows that the failing call
  // itself empties the buffer.
  char small[8] = "xxxxxxx";
  EXPECT_EQ(_strtime_s(small, sizeof small), ERANGE);
  EXPECT_EQ(small[0], '\0');
}

}  // namespace
