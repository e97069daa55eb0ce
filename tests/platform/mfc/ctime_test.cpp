/*
 * Checks CTime and CTimeSpan: formatting, splitting into parts, construction and arithmetic. Tests
 * that depend on local time use a fixture that fixes the process time zone and restores it, while
 * the others work in UTC or on plain second counts. One instant, 1700000000, recurs in UTC and in
 * local time, so the nine-hour shift between the two is visible.
 */
#include <gtest/gtest.h>

#include <afx.h>

#include <cstdlib>
#include <string>

namespace {

// Runs with a fixed local zone and puts the old one back.
class LocalZone : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = getenv("TZ");
    hadZone_ = old != nullptr;
    // The text is copied because setenv below may invalidate the pointer that getenv returned.
    if (hadZone_) oldZone_ = old;
    // POSIX zone offsets count westwards, so -9 means nine hours ahead of UTC.
    setenv("TZ", "JST-9", 1);
    // Makes the C library read the changed variable; TearDown needs the same call after restoring
    // it.
    tzset();
  }
  void TearDown() override {
    if (hadZone_) {
      setenv("TZ", oldZone_.c_str(), 1);
    } else {
      // An unset variable differs from an empty one, so a zone that was absent is removed again.
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool hadZone_ = false;
  std::string oldZone_;
};

struct GmtCase {
  long long time;
  const char* format;
  const char* expected;
};

void PrintTo(const GmtCase& c, std::ostream* os) { *os << c.time << " \"" << c.format << '"'; }

class CTimeFormatGmt : public ::testing::TestWithParam<GmtCase> {};

TEST_P(CTimeFormatGmt, FormatsInUtcWithStrftimeFormats) {
  const GmtCase& c = GetParam();
  EXPECT_STREQ(CTime(c.time).FormatGmt(c.format), c.expected);
}

// 951782400 is 29 February 2000, day 31 + 29 = 60 of the year, which %j pads to "060". The # flag
// drops leading zeros, so the month prints as 2. An empty format gives an empty string.
INSTANTIATE_TEST_SUITE_P(
    Table, CTimeFormatGmt,
    ::testing::Values(GmtCase{0, "%Y-%m-%d %H:%M:%S", "1970-01-01 00:00:00"},
                      GmtCase{1700000000, "%Y/%m/%d %H:%M:%S", "2023/11/14 22:13:20"},
                      GmtCase{1700000000, "%a %b %#d %y", "Tue Nov 14 23"},
                      GmtCase{951782400, "%j %A %#m/%#d", "060 Tuesday 2/29"},
                      GmtCase{4102444800LL, "%Y", "2100"},          // past 2038: 64-bit time
                      GmtCase{1700000000, "100%% %H", "100% 22"}, GmtCase{1700000000, "", ""}));

TEST(CTimeParts, GmtTmBreaksDownTheUtcTime) {
  CTime t(1700000000);
  struct tm parts {};
  ASSERT_EQ(t.GetGmtTm(&parts), &parts);
  // tm_year counts from 1900 and tm_mon from 0, hence the additions.
  EXPECT_EQ(parts.tm_year + 1900, 2023);
  EXPECT_EQ(parts.tm_mon + 1, 11);
  EXPECT_EQ(parts.tm_mday, 14);
  EXPECT_EQ(parts.tm_hour, 22);
  EXPECT_EQ(t.GetGmtTm(nullptr), nullptr);
}

TEST_F(LocalZone, PartsGettersAndFormatReadLocalTime) {
  CTime t(1700000000);  // 2023-11-15 07:13:20 in Tokyo
  EXPECT_EQ(t.GetYear(), 2023);
  EXPECT_EQ(t.GetMonth(), 11);
  EXPECT_EQ(t.GetDay(), 15);
  EXPECT_EQ(t.GetHour(), 7);
  EXPECT_EQ(t.GetMinute(), 13);
  EXPECT_EQ(t.GetSecond(), 20);
  EXPECT_EQ(t.GetDayOfWeek(), 4);  // Wednesday; 1 is Sunday
  EXPECT_STREQ(t.Format("%H:%M"), "07:13");
  EXPECT_STREQ(t.FormatGmt("%H:%M"), "22:13");
  struct tm local {};
  ASSERT_NE(t.GetLocalTm(&local), nullptr);
  EXPECT_EQ(local.tm_hour, 7);
}

TEST_F(LocalZone, ConstructionFromPartsAndSystemTimeIsLocal) {
  CTime fromParts(2023, 11, 15, 7, 13, 20);
  EXPECT_EQ(fromParts.GetTime(), 1700000000);
  SYSTEMTIME st{};
  st.wYear = 2023, st.wMonth = 11, st.wDay = 15, st.wHour = 7, st.wMinute = 13, st.wSecond = 20;
  EXPECT_EQ(CTime(st).GetTime(), 1700000000);
  SYSTEMTIME back{};
  ASSERT_TRUE(fromParts.GetAsSystemTime(back));
  EXPECT_EQ(back.wHour, 7);
  // SYSTEMTIME counts Sunday as 0, so Wednesday is 3 here but 4 from GetDayOfWeek.
  EXPECT_EQ(back.wDayOfWeek, 3);
  // A FILETIME is UTC: 100 ns ticks since 1601.
  ULONGLONG ticks = 116444736000000000ULL + 1700000000ULL * 10000000ULL;
  // The first field takes the low 32 bits of the tick count and the second the high 32 bits.
  FILETIME ft{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  EXPECT_EQ(CTime(ft).GetTime(), 1700000000);
}

TEST(CTimeArithmetic, SpansAddSubtractAndCompare) {
  CTime a(1000);
  CTimeSpan span(1, 2, 3, 4);
  // 1 day, 2 hours, 3 minutes and 4 seconds: 86400 + 7200 + 180 + 4. GetHours, GetMinutes and
  // GetSeconds return the remainders, while GetTotalMinutes covers the whole span, 93784 / 60
  // rounded down to 1563.
  EXPECT_EQ(span.GetTotalSeconds(), 93784);
  EXPECT_EQ(span.GetDays(), 1);
  EXPECT_EQ(span.GetHours(), 2);
  EXPECT_EQ(span.GetMinutes(), 3);
  EXPECT_EQ(span.GetSeconds(), 4);
  EXPECT_EQ(span.GetTotalMinutes(), 1563);
  EXPECT_STREQ(span.Format("%D days %H:%M:%S %%"), "1 days 02:03:04 %");
  CTime b = a + span;
  EXPECT_EQ((b - a).GetTotalSeconds(), 93784);
  EXPECT_TRUE(b > a);
  EXPECT_TRUE(a <= a);
  b -= span;
  EXPECT_EQ(b, a);
  EXPECT_GT(CTime::GetCurrentTime().GetTime(), 1700000000);
}

}  // namespace
