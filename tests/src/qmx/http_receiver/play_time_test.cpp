// The play times a host writes: the date and time fields counted as if UTC, the fraction
// after a further ":", and the texts that are refused.
#include <gtest/gtest.h>

#include <string>

#include "qmx/http_receiver/qmx_play_time.h"

namespace {

TEST(QmxPlayTime, ReadsTheFieldsAsUtcAndTheRestAsTheFraction) {
  struct Case {
    const char* text;
    int result;
    DWORD seconds;
    DWORD fraction;
  } const cases[] = {
      {"2010/05/01 12:00:00", 0, 1272715200, 0},
      {"2010/05/01 12:00:00:50", 0, 1272715200, 50},
      {"2010/5/1 12:00:00:1500", 0, 1272715200, 1500},
      {"2010/5/1 12:0:7", 0, 1272715207, 0},
      {"1970/01/01 00:00:00", 0, 0, 0},
      {"2010/05/01", -1, 0, 0},
      {"2010/05/01 12:00", -1, 0, 0},
      {"2010/05/01 12:00:", -1, 0, 0},
      {"", -1, 0, 0},
      {"2010/5/1 12:00:00:500x", 0, 1272715200, 500},
      {"1969/12/31 23:59:59", -1, 0, 0},
  };
  for (const Case& c : cases) {
    DWORD seconds = 99, fraction = 99;
    EXPECT_EQ(ParseQmxPlayTime(c.text, &seconds, &fraction), c.result) << c.text;
    EXPECT_EQ(seconds, c.seconds) << c.text;
    EXPECT_EQ(fraction, c.fraction) << c.text;
  }
}

TEST(QmxPlayTime, TextsOfMoreThan23CharactersAndNullAreRefused) {
  DWORD seconds = 1, fraction = 1;
  EXPECT_EQ(ParseQmxPlayTime("2010/05/01 12:00:00:123", &seconds, &fraction), 0);  // 23
  EXPECT_EQ(ParseQmxPlayTime("2010/05/01 12:00:00:1234", &seconds, &fraction), -1);  // 24
  EXPECT_EQ(seconds, 0u);
  EXPECT_EQ(ParseQmxPlayTime(nullptr, &seconds, &fraction), -1);
}

TEST(QmxPlayTime, TheTimeZoneDoesNotShiftTheWallClock) {
  const char* zone = std::getenv("TZ");
  const std::string saved = zone != nullptr ? zone : "";
  for (const char* tz : {"UTC", "Asia/Tokyo", "America/New_York", "Europe/Berlin"}) {
    setenv("TZ", tz, 1);
    tzset();
    DWORD seconds = 0, fraction = 0;
    ASSERT_EQ(ParseQmxPlayTime("2010/07/01 12:00:00", &seconds, &fraction), 0);
    EXPECT_EQ(seconds, 1277985600u) << tz;
  }
  if (zone != nullptr) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
