// The playback pacing wait on its own: distance, play speed, step mode and the bounds.
#include <gtest/gtest.h>

#include "jpeg/http_receiver/stream/playback_wait.h"

namespace {

struct WaitCase {
  LONGLONG distance;  // hundredths of a second
  LONG divisor;
  LONG multiplier;
  LONG expected;      // ms
};

class PlaybackWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(PlaybackWait, IsTheDistanceAtThePlaySpeedHeldToItsBounds) {
  const WaitCase& c = GetParam();
  EXPECT_EQ(PacedWaitMs(c.distance, c.divisor, c.multiplier), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaybackWait,
    ::testing::Values(WaitCase{10, 1, 1, 100},          // one picture at 10 a second
                      WaitCase{10, 4, 1, 25},           // four times the speed
                      WaitCase{10, 4, 2, 50},           // step mode 2 doubles it
                      WaitCase{-10, 1, 1, 100},         // a backward distance waits alike
                      WaitCase{0, 1, 1, 0},
                      WaitCase{10, 0, 1, 100},          // no speed yet: normal speed
                      WaitCase{9999, 1, 1, 99990},
                      WaitCase{10001, 1, 1, 100000},    // the longest pause
                      WaitCase{8000, 1, 2, 100000},
                      // From 1970 to 2011: in 32 bits this wrapped to weeks or to a negative wait.
                      WaitCase{130287509100LL, 1, 1, 100000}, WaitCase{130000000000LL, 200, 2, 100000}));

}  // namespace
