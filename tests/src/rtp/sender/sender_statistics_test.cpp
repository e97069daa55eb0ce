// The sender's counts for its reports, and the RTP time of a later moment carried on from the
// last packet at the clock rate measured from the packets themselves.
#include <gtest/gtest.h>

#include <cmath>

#include "rtp/sender/sender_statistics.h"
#include "rtp/session/ntp_time.h"

namespace {

constexpr ULONGLONG kUnixMs = 1700000000250ULL;

TEST(SenderStatistics, CountsPacketsAndPayloadBytes) {
  CSenderStatistics statistics;
  EXPECT_EQ(statistics.ClockRate(), 0.0);
  statistics.OnPacketSent(1000, 160, 5000, 97);
  statistics.OnPacketSent(1020, 40, 5160, 97);
  EXPECT_EQ(statistics.PacketCount(), 2u);
  EXPECT_EQ(statistics.OctetCount(), 200u);
  EXPECT_EQ(statistics.LastTimestamp(), 5160u);
  const RtcpSenderInfo info = statistics.At(1020, kUnixMs);
  EXPECT_EQ(info.packetCount, 2u);
  EXPECT_EQ(info.octetCount, 200u);
  EXPECT_EQ(info.rtpTimestamp, 5160u) << "at the moment of the last packet";
  EXPECT_EQ(info.ntpSeconds, static_cast<DWORD>(1700000000ULL + kNtpUnixOffsetSeconds));
  EXPECT_EQ(info.ntpFraction, 1073741824u) << "250 ms is a quarter second";
}

struct RateCase {
  const char* name;
  BYTE payloadType;
  DWORD unitsPer20Ms;  // what the stream's time stamps advance by every 20 ms
  double rate;         // the rate later moments are carried on at
};

class SenderClockRate : public ::testing::TestWithParam<RateCase> {};

// 60 packets every 20 ms (and a millisecond late every third, 1,220 ms in all): the rate they
// show, taken as the nearest usual rate when it
// is within 5 % of one; before that, the payload type's.
TEST_P(SenderClockRate, MeasuredFromTheStream) {
  const RateCase& c = GetParam();
  CSenderStatistics statistics;
  DWORD tick = 50000;
  DWORD timestamp = 0xFFFFF000;  // wraps on the way
  statistics.OnPacketSent(tick, 10, timestamp, c.payloadType);
  for (int i = 0; i < 60; ++i) {
    tick += 20 + (i % 3 == 0 ? 1 : 0);  // sending jitters by a millisecond
    timestamp += c.unitsPer20Ms;
    statistics.OnPacketSent(tick, 10, timestamp, c.payloadType);
  }
  EXPECT_EQ(statistics.ClockRate(), c.rate);
  const RtcpSenderInfo info = statistics.At(tick + 100, kUnixMs);
  EXPECT_EQ(info.rtpTimestamp, timestamp + static_cast<DWORD>(std::llround(c.rate / 10)));
}

INSTANTIATE_TEST_SUITE_P(
    Streams, SenderClockRate,
    ::testing::Values(RateCase{"G726At8kHzUnderType127", 127, 160, 8000}, RateCase{"VideoAt90kHz", 96, 1800, 90000},
                      RateCase{"SoundAt48kHz", 111, 960, 48000}, RateCase{"UnusualRateKept", 100, 200, 60 * 200 * 1000.0 / 1220}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SenderStatistics, UsesThePayloadTypesRateUntilMeasured) {
  CSenderStatistics statistics;
  statistics.OnPacketSent(1000, 10, 0, 0);  // PCMU, 8 kHz
  EXPECT_EQ(statistics.ClockRate(), 8000.0);
  EXPECT_EQ(statistics.At(1250, kUnixMs).rtpTimestamp, 2000u);
  CSenderStatistics video;
  video.OnPacketSent(1000, 10, 0, 96);
  EXPECT_EQ(video.ClockRate(), 90000.0);
}

}  // namespace
