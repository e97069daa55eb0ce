// Interarrival jitter (RFC 3550 A.8) in the payload's clock, the report block (A.3) and its
// LSR and DLSR (6.4.1), and the NTP time stamp of the wall clock.
#include <gtest/gtest.h>

#include <vector>

#include "packets.h"
#include "rtp/session/ntp_time.h"
#include "rtp/session/participant_table.h"
#include "rtp/session/rtcp_session.h"
#include "rtp/session/rtp_clock_rate.h"
#include "session_doubles.h"

namespace rtp_session_test {
namespace {

constexpr DWORD kSource = 0x5EED0001;

CRtpParticipant* MakeRecord(DWORD ssrc) { return new c_database(ssrc); }

struct Arrival {
  DWORD ms;         // arrival, from the first packet
  DWORD timestamp;  // from the first packet's
};

// The jitter (scaled by 16) after each packet of `arrivals`, as the table keeps it.
std::vector<DWORD> JitterOf(const std::vector<Arrival>& arrivals, BYTE payloadType) {
  CParticipantTable table(&MakeRecord);
  const CRtpClockRates rates;
  std::vector<DWORD> out;
  BOOL counted = FALSE;
  for (size_t i = 0; i < arrivals.size(); ++i) {
    const RtpHeaderView view = RtpView(static_cast<WORD>(500 + i), 0x40000000u + arrivals[i].timestamp, kSource, payloadType);
    table.UpdateFromRtp(view, 777000 + arrivals[i].ms, rates.RateOf(payloadType), &counted);
    out.push_back(table.Find(kSource)->sequence.jitter);
  }
  return out;
}

TEST(Jitter, EvenlyPacedStreamsHaveNoneInTheirOwnClock) {
  std::vector<Arrival> video;
  std::vector<Arrival> sound;
  for (DWORD i = 0; i < 50; ++i) {
    video.push_back({40 * i, 3600 * i});  // 25 pictures a second at 90 kHz
    sound.push_back({20 * i, 160 * i});   // 20 ms of G.711 at 8 kHz
  }
  EXPECT_EQ(JitterOf(video, 96).back(), 0u);
  // Turning an 8 kHz time stamp into milliseconds with a 90 kHz divisor would see 18 ms of
  // difference per packet here.
  EXPECT_EQ(JitterOf(sound, 0).back(), 0u);
}

TEST(Jitter, FirstPacketOnlySetsTheTransit) {
  EXPECT_EQ(JitterOf({{0, 0}}, 0), (std::vector<DWORD>{0}));
}

// Packets sent every 20 ms; the third arrives 5 ms late. D for the third is +5 ms and for the
// fourth -5 ms; J += (|D| - J) / 16 kept as 16 J: 0, 16|D|, 16|D| + 16|D| - ((16|D| + 8) >> 4),
// then that minus its sixteenth.
TEST(Jitter, LateArrivalWorkedByHandAt8kHz) {
  const std::vector<Arrival> arrivals = {{0, 0}, {20, 160}, {45, 320}, {60, 480}, {80, 640}};
  // |D| = 40 units: 0, 0, 40, 40 + 40 - 3 = 77, 77 - 5 = 72.
  EXPECT_EQ(JitterOf(arrivals, 0), (std::vector<DWORD>{0, 0, 40, 77, 72}));
}

TEST(Jitter, LateArrivalWorkedByHandAt90kHz) {
  const std::vector<Arrival> arrivals = {{0, 0}, {20, 1800}, {45, 3600}, {60, 5400}, {80, 7200}};
  // |D| = 450 units: 450, 450 + 450 - 28 = 872, 872 - 55 = 817.
  EXPECT_EQ(JitterOf(arrivals, 96), (std::vector<DWORD>{0, 0, 450, 872, 817}));
}

TEST(Jitter, SettlesAtTheMeanDeviation) {
  // Every other packet 10 ms late: |D| = 80 units at 8 kHz each time, so J tends to 80.
  std::vector<Arrival> arrivals;
  for (DWORD i = 0; i < 300; ++i) arrivals.push_back({20 * i + (i % 2) * 10, 160 * i});
  const DWORD reported = JitterOf(arrivals, 0).back() >> 4;
  EXPECT_GE(reported, 79u);
  EXPECT_LE(reported, 80u);
}

TEST(Jitter, AClockOfFractionalUnitsPerMillisecondDoesNotDrift) {
  // 11,025 Hz (payload type 16): 20 ms are 220.5 units; a sender's time stamps step 220, 221, ...
  std::vector<Arrival> arrivals;
  for (DWORD i = 0; i < 200; ++i) arrivals.push_back({20 * i, static_cast<DWORD>(i * 441 / 2)});
  EXPECT_EQ(JitterOf(arrivals, 16).back(), 0u);
}

TEST(Jitter, TheSessionMeasuresInTheClockOfThePacketsPayloadType) {
  FakeClock clock;
  ScriptedRandom random;
  CReceiverRtcpSession session(&clock, &random);
  session.ClockRates().SetRate(101, 16000);
  for (DWORD i = 0; i < 30; ++i) {
    session.OnRtpPacket(RtpView(static_cast<WORD>(i), 160 * i, 0x800, 0));   // PCMU, 8 kHz
    session.OnRtpPacket(RtpView(static_cast<WORD>(i), 320 * i, 0x1600, 101));  // 16 kHz by the session's map
    clock.Advance(20);
  }
  EXPECT_EQ(session.Table().Find(0x800)->sequence.jitter, 0u);
  EXPECT_EQ(session.Table().Find(0x1600)->sequence.jitter, 0u);
}

TEST(ClockRates, StaticTypesAndTheDevicesDynamicOnes) {
  CRtpClockRates rates;
  EXPECT_EQ(rates.RateOf(0), 8000u);     // PCMU
  EXPECT_EQ(rates.RateOf(8), 8000u);     // PCMA
  EXPECT_EQ(rates.RateOf(26), 90000u);   // JPEG
  EXPECT_EQ(rates.RateOf(96), 90000u);   // MPEG-4
  EXPECT_EQ(rates.RateOf(97), 8000u);    // G.726
  EXPECT_EQ(rates.RateOf(98), 90000u);   // H.264
  EXPECT_EQ(rates.RateOf(99), 48000u);
  EXPECT_EQ(rates.RateOf(100), 16000u);
  rates.SetRate(101, 44100);
  EXPECT_EQ(rates.RateOf(101), 44100u);
}

RtpSourceState State(DWORD base, DWORD maxSeq, DWORD cycles, DWORD received) {
  RtpSourceState s{};
  s.base_seq = base;
  s.max_seq = maxSeq;
  s.cycles = cycles;
  s.received = received;
  return s;
}

struct BlockCase {
  const char* name;
  RtpSourceState state;
  DWORD lost;  // cumulative << 8 | fraction
  DWORD extendedMax;
};

// expected = cycles + max_seq - base_seq + 1; fraction = (lost_interval << 8) / expected_interval.
const BlockCase kBlockCases[] = {
    {"10 expected, 10 received", State(1, 10, 0, 10), 0x000000, 10},
    {"10 expected, 8 received", State(1, 10, 0, 8), (2u << 8) | 51, 10},
    {"10 expected, 12 received (duplicates)", State(1, 10, 0, 12), 0xFFFFFE00u, 10},
    {"a cycle in the extended number", State(65530, 5, 65536, 12), 0x000000, 65541},
    {"10 expected, none received", State(1, 10, 0, 0), (10u << 8) | 255, 10},
    {"loss beyond 24 bits clamps at 0x7fffff", State(0, 0, 65536u * 200, 0), (0x7FFFFFu << 8) | 255, 65536u * 200},
    {"duplicates beyond 24 bits clamp at -0x800000", State(1, 10, 0, 0x01000000), 0x80000000u, 10},
};

class BlockCases : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockCases, FollowAppendixA3) {
  RtpSourceState state = GetParam().state;
  RtcpReportBlock block{};
  BuildReportBlock(&state, 0, 0, &block);
  EXPECT_EQ(block.lost, GetParam().lost);
  EXPECT_EQ(block.extendedMax, GetParam().extendedMax);
}

INSTANTIATE_TEST_SUITE_P(Blocks, BlockCases, ::testing::ValuesIn(kBlockCases),
                         [](const ::testing::TestParamInfo<BlockCase>& info) { return TestName(info.param.name); });

TEST(ReportBlock, TheFractionCoversOnlyTheIntervalSinceTheLastBlock) {
  RtpSourceState state = State(1, 10, 0, 8);
  state.jitter = 16 * 37 + 5;
  RtcpReportBlock block{};
  BuildReportBlock(&state, 0, 0, &block);
  EXPECT_EQ(FractionLost(block), 51);
  EXPECT_EQ(block.jitter, 37u);
  EXPECT_EQ(state.expected_prior, 10u);
  EXPECT_EQ(state.received_prior, 8u);
  // Ten more expected, all ten received: no loss in this interval, two lost in all.
  state.max_seq = 20;
  state.received = 18;
  BuildReportBlock(&state, 0, 0, &block);
  EXPECT_EQ(FractionLost(block), 0);
  EXPECT_EQ(CumulativeLost(block), 2);
  // Nothing new: no interval, no fraction.
  BuildReportBlock(&state, 0, 0, &block);
  EXPECT_EQ(FractionLost(block), 0);
}

TEST(ReportBlock, LsrAndDlsrComeFromTheLastSenderReportAndOurOwnTick) {
  c_database source(kSource);
  DWORD lsr = 1;
  DWORD dlsr = 1;
  source.ReportTimes(9000, &lsr, &dlsr);
  EXPECT_EQ(lsr, 0u);
  EXPECT_EQ(dlsr, 0u);

  source.lastSenderReport.ntpSeconds = 0xE1234567;
  source.lastSenderReport.ntpFraction = 0x89ABCDEF;
  source.haveSenderReport = TRUE;
  source.senderReportTime = 5000;
  source.ReportTimes(6500, &lsr, &dlsr);
  EXPECT_EQ(lsr, 0x456789ABu);
  EXPECT_EQ(dlsr, 98304u);  // 1.5 s in 1/65536 s
  // Across the tick's wrap the delay is still the time that passed.
  source.senderReportTime = 0xFFFFFF00u;
  source.ReportTimes(0x00000100u, &lsr, &dlsr);
  EXPECT_EQ(dlsr, 33554u);  // 512 ms
}

TEST(NtpTime, TheFractionIsTheWallClocksMilliseconds) {
  const NtpTimestamp half = NtpFromUnixMs(1700000000500ULL);
  EXPECT_EQ(half.seconds, 3908988800u);  // 1,700,000,000 + 2,208,988,800
  EXPECT_EQ(half.fraction, 0x80000000u);
  // 1 ms is 2^32 / 1000 = 4,294,967.3 units (2^22 would be 4,194,304, 2.3 % short).
  EXPECT_EQ(NtpFromUnixMs(1700000000001ULL).fraction, 4294967u);
  EXPECT_EQ(NtpFromUnixMs(1700000000999ULL).fraction, 4290672328u);
  EXPECT_EQ(NtpMiddle32(half), (3908988800u << 16) | 0x8000u);
  EXPECT_EQ(MsToNtpShort(1000), 65536u);
  EXPECT_EQ(NtpShortToMs(19660), 300u);
}

}  // namespace
}  // namespace rtp_session_test
