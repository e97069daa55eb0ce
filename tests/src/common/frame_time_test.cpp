#include "common/frame_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// 2009-04-01 12:34:56 UTC.
constexpr LONGLONG kApril2009 = 1238589296;

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

}  // namespace

class FrameTimeZones : public ::testing::TestWithParam<const char*> {};

TEST_P(FrameTimeZones, ParseReadsTextAsUtcAndFormatGivesItBack) {
  ScopedTimeZone zone(GetParam());
  CFrameTime time;
  ASSERT_TRUE(time.Parse("2009/04/01 12:34:56:789"));
  EXPECT_EQ(time.Seconds(), kApril2009);
  EXPECT_EQ(time.Milliseconds(), 789);
  EXPECT_STREQ(static_cast<LPCSTR>(time.Format()), "2009/04/01 12:34:56:789");

  CFrameTime other;
  ASSERT_TRUE(other.Parse("2009-04-01T12:34:56.789"));  // separators are not checked
  EXPECT_EQ(other.Seconds(), kApril2009);
  EXPECT_EQ(other.Milliseconds(), 789);
}

INSTANTIATE_TEST_SUITE_P(Zones, FrameTimeZones,
                         ::testing::Values("UTC0", "JST-9", "EST5EDT,M3.2.0,M11.1.0", "CET-1CEST,M3.5.0,M10.5.0/3"));

TEST(FrameTime, ParseRefusesOtherLengthsAndKeepsValue) {
  for (const char* text : {"2009/04/01 12:34:56:78", "2009/04/01 12:34:56:7890", "", "garbage"}) {
    CFrameTime time(5, 250);
    EXPECT_FALSE(time.Parse(text)) << text;
    EXPECT_EQ(time.Seconds(), 5);
    EXPECT_EQ(time.Milliseconds(), 250);
  }
}

TEST(FrameTime, ArithmeticKeepsBothPartsOnTheSignOfTheTotal) {
  struct Case {
    LONGLONG seconds;
    LONG milliseconds;
    LONG add;
    LONGLONG wantSeconds;
    SHORT wantMilliseconds;
  } cases[] = {
      {10, 700, 1500, 12, 200}, {1, 0, -1200, 0, -200}, {5, 2345, 0, 7, 345},
      {0, 0, -1500, -1, -500},  {0, 0, 2500, 2, 500},   {-3, 0, 999, -2, -1},
  };
  for (const Case& c : cases) {
    CFrameTime time(c.seconds, c.milliseconds);
    time.AddMilliseconds(c.add);
    EXPECT_EQ(time.Seconds(), c.wantSeconds) << c.seconds << " " << c.milliseconds << " + " << c.add;
    EXPECT_EQ(time.Milliseconds(), c.wantMilliseconds) << c.seconds << " " << c.milliseconds << " + " << c.add;
  }
  CFrameTime time(10, 300);
  time.SetMilliseconds(1250);
  EXPECT_EQ(time.Seconds(), 11);
  EXPECT_EQ(time.Milliseconds(), 250);
}

TEST(FrameTime, ComparesSecondsThenMilliseconds) {
  CFrameTime a(3, 100), b(3, 200), c(2, 999), same(3, 100);
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(a > c);
  EXPECT_FALSE(a < same);
  EXPECT_FALSE(a > same);
  EXPECT_TRUE(a <= same);
  EXPECT_TRUE(a >= same);
  EXPECT_FALSE(b <= a);
}

TEST(FrameTime, FormatOfNegativeMillisecondsAndUnrepresentableSeconds) {
  EXPECT_STREQ(static_cast<LPCSTR>(CFrameTime(0, -200).Format()), "1970/01/01 00:00:00:-200");
  EXPECT_TRUE(CFrameTime(0x7fffffffffffffffLL / 1000, 0).Format().IsEmpty());
}
