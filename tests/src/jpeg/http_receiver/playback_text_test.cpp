// The texts of the recorders' playback requests: speed steps, direction parameters, the play
// time the host gives, the rate value and the length limits of the inserted texts.
#include <gtest/gtest.h>

#include <string>

#include "jpeg/http_receiver/jpeg_playback_text.h"

namespace {

// One speed looked up in the step table that the smooth flag selects. Step numbers count from 1,
// so the slowest entry and a speed without an entry both come out as 1.
struct StepCase {
  LONG speed;
  BOOL smooth;
  LONG step;
};

class SpeedSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(SpeedSteps, SpeedIsItsPlaceInTheTable) {
  EXPECT_EQ(SpeedStepNumber(GetParam().speed, GetParam().smooth), GetParam().step);
}

// The two tables place the same speed differently: 16 is step 4 without smooth and step 5 with it.
// A speed the chosen table lacks falls back to step 1, as 2 does without smooth, 96 with smooth,
// and 200.
INSTANTIATE_TEST_SUITE_P(Tables, SpeedSteps,
                         ::testing::Values(StepCase{1, FALSE, 1}, StepCase{4, FALSE, 2}, StepCase{16, FALSE, 4},
                                           StepCase{96, FALSE, 7}, StepCase{2, FALSE, 1}, StepCase{16, TRUE, 5},
                                           StepCase{2, TRUE, 2}, StepCase{48, TRUE, 7}, StepCase{96, TRUE, 1},
                                           StepCase{200, FALSE, 1}));

struct DirectionCase {
  const char* configured;
  // 2 gives DIR=BACKWARD; 1 gives DIR=FORWARD, and so does 0.
  LONG direction;
  LONG speed;
  BOOL smooth;
  const char* expected;
};

class DirectionUrls : public ::testing::TestWithParam<DirectionCase> {};

// The step written into the URL follows the same tables as SpeedStepNumber, so speed 16 adds
// STEP=4, or STEP=5 together with SMOOTH=ON.
TEST_P(DirectionUrls, AddWhatTheUrlLacks) {
  CString out;
  ASSERT_TRUE(BuildDirectionUrl(GetParam().configured, GetParam().direction, GetParam().speed, GetParam().smooth, &out));
  EXPECT_STREQ(static_cast<LPCSTR>(out), GetParam().expected);
}

// Parameters are added in the order SMOOTH, STEP, DIR, and one already in the configured URL wins
// even if it disagrees: STEP=3 stays at speed 4, whose own step is 2, and DIR=X is kept as it is.
// The first addition to a URL without a query is joined by "?", later ones by "&".
INSTANTIATE_TEST_SUITE_P(
    Forms, DirectionUrls,
    ::testing::Values(
        DirectionCase{"/p.cgi?PLAYCMD=FF", 1, 16, FALSE, "/p.cgi?PLAYCMD=FF&STEP=4&DIR=FORWARD"},
        DirectionCase{"/p.cgi?PLAYCMD=FF", 1, 16, TRUE, "/p.cgi?PLAYCMD=FF&SMOOTH=ON&STEP=5&DIR=FORWARD"},
        DirectionCase{"/p.cgi?PLAYCMD=FB", 2, 1, FALSE, "/p.cgi?PLAYCMD=FB&STEP=1&DIR=BACKWARD"},
        DirectionCase{"/p.cgi?STEP=3", 2, 4, FALSE, "/p.cgi?STEP=3&DIR=BACKWARD"},
        DirectionCase{"/p.cgi?STEP=3&DIR=X", 2, 4, TRUE, "/p.cgi?STEP=3&DIR=X&SMOOTH=ON"},
        DirectionCase{"/p.cgi", 0, 4, FALSE, "/p.cgi?STEP=2&DIR=FORWARD"}));

// The limit applies to the finished text: 250 characters grow by the 19 of "?STEP=1&DIR=FORWARD"
// to 269. The second URL has 256 before anything is added. A refusal leaves the output string
// untouched.
TEST(DirectionUrl, LongerThanTheRequestBufferIsRefused) {
  CString out("kept");
  EXPECT_FALSE(BuildDirectionUrl(CString(std::string(250, 'a').c_str()), 1, 1, FALSE, &out));
  EXPECT_FALSE(BuildDirectionUrl(CString(std::string(256, 'a').c_str()), 1, 1, FALSE, &out));
  EXPECT_STREQ(static_cast<LPCSTR>(out), "kept");
}

struct TimeCase {
  const char* text;
  BOOL readable;
  DWORD seconds;
  // Cut down from the milliseconds, not rounded: 999 gives 99, so the value stays below 100 and
  // never has to carry into the seconds.
  DWORD hundredths;
};

class PlayTimes : public ::testing::TestWithParam<TimeCase> {};

TEST_P(PlayTimes, ReadAsUtc) {
  // Both start at 7, a value no case expects, so the unreadable texts prove that a failed parse
  // writes zeros instead of leaving the outputs alone.
  DWORD seconds = 7;
  DWORD hundredths = 7;
  EXPECT_EQ(ParsePlayTime(GetParam().text, &seconds, &hundredths), GetParam().readable);
  EXPECT_EQ(seconds, GetParam().seconds);
  EXPECT_EQ(hundredths, GetParam().hundredths);
}

// 2011/03/13 07:06:40 UTC is 1300000000.
INSTANTIATE_TEST_SUITE_P(Texts, PlayTimes,
                         ::testing::Values(TimeCase{"2011/03/13 07:06:40", TRUE, 1300000000, 0},
                                           TimeCase{"2011/03/13 07:06:40:250", TRUE, 1300000000, 25},
                                           TimeCase{"2011/03/13 07:06:40:999", TRUE, 1300000000, 99},
                                           TimeCase{nullptr, FALSE, 0, 0}, TimeCase{"", FALSE, 0, 0},
                                           TimeCase{"2011-03-13 07:06:40", FALSE, 0, 0},
                                           TimeCase{"2011/13/13 07:06:40", FALSE, 0, 0},
                                           TimeCase{"2011/04/31 07:06:40", FALSE, 0, 0},
                                           TimeCase{"2011/03/13 07:06:40 junk", FALSE, 0, 0},
                                           TimeCase{"2011/03/13 07:06:40:1234567", FALSE, 0, 0}));

// TRUE moves forward and FALSE back: 100.99 becomes 101.00, then 100.99 again, then 100.98 with no
// borrow.
TEST(PictureTime, OneHundredthCarriesAndBorrows) {
  DWORD seconds = 100;
  DWORD hundredths = 99;
  MoveByOneHundredth(TRUE, &seconds, &hundredths);
  EXPECT_EQ(seconds, 101u);
  EXPECT_EQ(hundredths, 0u);
  MoveByOneHundredth(FALSE, &seconds, &hundredths);
  EXPECT_EQ(seconds, 100u);
  EXPECT_EQ(hundredths, 99u);
  MoveByOneHundredth(FALSE, &seconds, &hundredths);
  EXPECT_EQ(hundredths, 98u);
}

// The argument is in tenths of a picture per second. From 10 up it is rounded up to a whole
// number, so 15 (1.5) becomes "2"; below 10 the tenth is kept, so 5 becomes "0.5".
TEST(PlayRate, WholePicturesRoundUpAndFractionsKeepATenth) {
  EXPECT_STREQ(static_cast<LPCSTR>(PlayRateText(5)), "0.5");
  EXPECT_STREQ(static_cast<LPCSTR>(PlayRateText(15)), "2");
  EXPECT_STREQ(static_cast<LPCSTR>(PlayRateText(10)), "1");
  EXPECT_STREQ(static_cast<LPCSTR>(PlayRateText(300)), "30");
  EXPECT_STREQ(static_cast<LPCSTR>(PlayRateText(1)), "0.1");
}

// Everything behind the marker is dropped, later parameters such as X=1 included. The replacement
// may itself bring in further parameters, and a URL without the marker gets marker and value
// appended.
TEST(PlayRate, MarkerCutsTheUrlOrIsAppended) {
  EXPECT_STREQ(static_cast<LPCSTR>(ReplaceAfterMarker("/r.cgi?RATE=10&X=1", "RATE=", "2")), "/r.cgi?RATE=2");
  EXPECT_STREQ(static_cast<LPCSTR>(ReplaceAfterMarker("/p.cgi?PLAYCMD=PLAY", "PLAYCMD=", "SETRATE&RATE=2")),
               "/p.cgi?PLAYCMD=SETRATE&RATE=2");
  EXPECT_STREQ(static_cast<LPCSTR>(ReplaceAfterMarker("/r.cgi", "RATE=", "2")), "/r.cgi?RATE=2");
}

TEST(SettingUrl, TextsPastTheBufferAreRefused) {
  CString out;
  ASSERT_TRUE(AppendLimitedParameter("/m.cgi?A=1", "MASK=10", kSettingUrlLimit, "test", &out));
  EXPECT_STREQ(static_cast<LPCSTR>(out), "/m.cgi?A=1&MASK=10");
  // With no query in the base, the "?" counts too: 290 + 1 + 6 = 297 fits, 290 + 1 + 9 = 300 does
  // not.
  const CString base(std::string(290, 'u').c_str());
  EXPECT_TRUE(AppendLimitedParameter(base, "MASK=1", kSettingUrlLimit, "test", &out));   // 297
  EXPECT_FALSE(AppendLimitedParameter(base, "MASK=1234", kSettingUrlLimit, "test", &out));  // 300
}

}  // namespace
