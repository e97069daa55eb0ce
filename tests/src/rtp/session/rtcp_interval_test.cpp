// The RTCP interval of RFC 3550 6.3.1 / A.7, worked by hand: T = max(Tmin, n * avg / bw),
// times (draw / 32767 + 0.5), divided by e - 3/2 = 1.21828, in milliseconds.
#include <gtest/gtest.h>

#include <string>

#include "packets.h"
#include "rtp/session/rtcp_interval.h"
#include "session_doubles.h"

namespace rtp_session_test {
namespace {

struct IntervalCase {
  const char* name;
  RtcpIntervalInputs inputs;
  BOOL initial;
  BOOL weSent;
  int draw;  // -1: deterministic
  double expectedMs;
};

const IntervalCase kIntervalCases[] = {
    // A lone receiver: 0.128 s raised to the minimum.
    {"lone receiver, initial, lowest draw", {1, 0, 128.0, 1000.0}, TRUE, FALSE, 0, 1026.0367},         // 2.5 * 0.5
    {"lone receiver, initial, highest draw", {1, 0, 128.0, 1000.0}, TRUE, FALSE, 32767, 3078.1101},    // 2.5 * 1.5
    {"lone receiver, later, middle draw", {1, 0, 128.0, 1000.0}, FALSE, FALSE, 16384, 4104.2095},      // 5 * 1.0000153
    {"deterministic, initial", {1, 0, 128.0, 1000.0}, TRUE, FALSE, -1, 2052.0734},
    {"deterministic, later", {1, 0, 128.0, 1000.0}, FALSE, FALSE, -1, 4104.1468},
    {"bandwidth 0 counts as 1 byte per second", {1, 0, 128.0, 0.0}, FALSE, FALSE, -1, 105066.1588},  // 128 s
    // 2 senders of 10 members (at most a quarter): receivers share 75 % among 8, senders 25 %
    // among 2.
    {"receiver among 10 with 2 senders", {10, 2, 1000.0, 1000.0}, FALSE, FALSE, -1, 8755.5132},  // 8000/750 s
    {"sender among 10 with 2 senders", {10, 2, 1000.0, 1000.0}, FALSE, TRUE, -1, 6566.6349},     // 2000/250 s
    // Exactly a quarter: both shares come to the same as no split.
    {"receiver among 8 with 2 senders", {8, 2, 1000.0, 1000.0}, FALSE, FALSE, -1, 6566.6349},
    // More than a quarter, or none: everyone shares all of it.
    {"3 senders of 10", {10, 3, 1000.0, 1000.0}, FALSE, TRUE, -1, 8208.2937},    // 10 s
    {"no senders among 10", {10, 0, 1000.0, 1000.0}, FALSE, FALSE, -1, 8208.2937},
    {"large session, lowest draw", {100, 0, 200.0, 1000.0}, FALSE, FALSE, 0, 8208.2937},  // 20 s * 0.5
};

class IntervalCases : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(IntervalCases, MatchTheFormula) {
  const IntervalCase& c = GetParam();
  ScriptedRandom random;
  if (c.draw >= 0) random.draws.push_back(static_cast<UINT>(c.draw));
  const double ms = ComputeRtcpInterval(c.inputs, c.initial, c.weSent, c.draw >= 0 ? &random : nullptr);
  EXPECT_NEAR(ms, c.expectedMs, 0.001);
  EXPECT_TRUE(random.draws.empty()) << "one draw per randomised interval";
}

INSTANTIATE_TEST_SUITE_P(Intervals, IntervalCases, ::testing::ValuesIn(kIntervalCases),
                         [](const ::testing::TestParamInfo<IntervalCase>& info) { return TestName(info.param.name); });

TEST(RtcpBandwidth, IsFivePercentOfTheSession) { EXPECT_DOUBLE_EQ(RtcpBandwidthOfSession(64000.0), 3200.0); }

}  // namespace
}  // namespace rtp_session_test
