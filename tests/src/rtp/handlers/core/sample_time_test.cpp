// Sample times from RTP time stamps in the three modes, worked by hand, and the unwrapping
// that keeps them rising when the 32-bit time stamp passes 2^32.
#include <gtest/gtest.h>

#include "rtp/handlers/core/rph_sample_time.h"

namespace {

TEST(RphSampleTime, ModesGiveTheirTimes) {
  struct TimeCase {
    LONG mode;
    double scale;
    LONGLONG timestamp;
    RphSampleTime::Action action;
    REFERENCE_TIME start;
  };
  const TimeCase cases[] = {
      {2, 1.0, 90000, RphSampleTime::kSet, 10000000},      // one second of the 90 kHz clock
      {2, 1.0, 9, RphSampleTime::kSet, 1000},
      {2, 2.0, 90000, RphSampleTime::kSet, 20000000},
      {2, 1.0, 4294967296LL + 90000, RphSampleTime::kSet, 477228588444LL},  // past 2^32: 64-bit
      {1, 1.0, 1234, RphSampleTime::kSet, 1234},
      {1, 0.5, 1234, RphSampleTime::kSet, 617},
      {1, 2.0, 4000000000LL, RphSampleTime::kSet, 3705032704LL},  // 8e9 keeps its low 32 bits
      {3, 1.0, 90000, RphSampleTime::kClear, 0},
      {7, 1.0, 90000, RphSampleTime::kLeave, 0},
  };
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " ts " << c.timestamp);
    const RphSampleTime time = ComputeRphSampleTime(c.mode, c.scale, c.timestamp);
    EXPECT_EQ(time.action, c.action);
    if (c.action == RphSampleTime::kSet) {
      EXPECT_NEAR(static_cast<double>(time.start), static_cast<double>(c.start), 1.0);
      EXPECT_EQ(time.stop, time.start + 1);
    }
  }
}

TEST(RphSampleTime, UnwrappingContinuesPast2To32AndKeepsReorderedStampsBehind) {
  CRtpTimestampUnwrapper unwrap;
  EXPECT_EQ(unwrap.Unwrap(4294964296u), 4294964296LL);  // 3000 ticks before the wrap
  EXPECT_EQ(unwrap.Unwrap(4294967000u), 4294967000LL);
  EXPECT_EQ(unwrap.Unwrap(704u), 4294968000LL);          // across it
  EXPECT_EQ(unwrap.Unwrap(4294967000u), 4294967000LL);   // a late packet from before it
  EXPECT_EQ(unwrap.Unwrap(3704u), 4294971000LL);
  unwrap.Reset();
  EXPECT_EQ(unwrap.Unwrap(5u), 5);
  EXPECT_EQ(unwrap.Unwrap(4294967290u), 4294967290LL) << "behind the first stamp: taken as it is";
  EXPECT_EQ(unwrap.Unwrap(6u), 6);
}

TEST(RphSampleTime, VideoMillisecondsDoNotOverflow) {
  EXPECT_EQ(RtpVideoMilliseconds(4294967295LL), 47721858);  // ts x 1000 is past 2^32
  EXPECT_EQ(RtpVideoMilliseconds(90000), 1000);
}

}  // namespace
