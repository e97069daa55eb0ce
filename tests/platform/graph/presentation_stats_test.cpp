/*
 * Feeds hand-made draw times and offsets to PresentationStats and checks the figures it derives.
 * Times go in as 100 ns units; offsets and jitter come out in milliseconds, the rate as frames per
 * second times 100.
 */
#include "sinks/presentation_stats.h"

#include <gtest/gtest.h>

namespace {

using lumora::sinks::PresentationStats;

constexpr int64_t kMs = 10000;

TEST(PresentationStatsTest, SteadyFramesGiveRateAndNoJitter) {
  PresentationStats stats;
  // 26 frames make 25 intervals of 40 ms, one second in all.
  for (int i = 0; i < 26; ++i) stats.OnDrawn(i * 40 * kMs, true, 5 * kMs);
  EXPECT_EQ(26, stats.FramesDrawn());
  EXPECT_EQ(2500, stats.AvgFrameRate());  // 25 frames per second, times 100
  EXPECT_EQ(0, stats.Jitter());
  EXPECT_EQ(5, stats.AvgSyncOffset());
  EXPECT_EQ(0, stats.DevSyncOffset());
}

TEST(PresentationStatsTest, UnevenFramesShowJitterAndOffsetSpread) {
  PresentationStats stats;
  // Intervals alternate 30 and 50 ms: mean 40, deviation 10. Offsets alternate 0 and 20 ms.
  int64_t at = 0;
  // Eleven frames make ten intervals, five of 30 ms and five of 50 ms: 400 ms in all, or 25 frames
  // per second.
  for (int i = 0; i < 11; ++i) {
    stats.OnDrawn(at, true, (i % 2) * 20 * kMs);
    at += (i % 2 == 0 ? 30 : 50) * kMs;
  }
  EXPECT_EQ(10, stats.Jitter());
  EXPECT_EQ(2500, stats.AvgFrameRate());
  EXPECT_EQ(9, stats.AvgSyncOffset());   // 5 of 11 offsets are 20 ms: mean 9.09
  EXPECT_EQ(10, stats.DevSyncOffset());  // sqrt(0.4545 * 400 - 82.6) = 9.96
}

TEST(PresentationStatsTest, DropsAndUntimedFramesAreCountedApart) {
  PresentationStats stats;
  // The frame is untimed, so its 999 ms offset must not reach the average.
  stats.OnDrawn(0, false, 999 * kMs);
  stats.OnDropped();
  stats.OnDropped();
  EXPECT_EQ(1, stats.FramesDrawn());
  EXPECT_EQ(2, stats.FramesDropped());
  EXPECT_EQ(0, stats.AvgFrameRate());
  EXPECT_EQ(0, stats.AvgSyncOffset());
  stats.Reset();
  EXPECT_EQ(0, stats.FramesDropped());
}

}  // namespace
