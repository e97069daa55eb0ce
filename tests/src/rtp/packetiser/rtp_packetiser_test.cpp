// The packing alone, on a clock that moves only when told: the header fields of RFC 3550 5.1
// as the packetiser writes them, the time stamp that follows the clock, the sequence number,
// silence, and the bounds of one packet.
#include <gtest/gtest.h>

#include <vector>

#include "rtp/packetiser/rtp_packetiser.h"
#include "session_doubles.h"

namespace {

using rtp_session_test::FakeClock;
using rtp_session_test::ScriptedRandom;
using Bytes = std::vector<BYTE>;
using Settings = CRtpPacketiser::PacketSettings;

WORD Sequence(const Bytes& p) { return static_cast<WORD>((p[2] << 8) | p[3]); }
DWORD Word(const Bytes& p, size_t at) {
  return (static_cast<DWORD>(p[at]) << 24) | (p[at + 1] << 16) | (p[at + 2] << 8) | p[at + 3];
}

ScriptedRandom Draws(std::initializer_list<UINT> draws) {
  ScriptedRandom random;
  random.draws.assign(draws);
  return random;
}

class Packing : public ::testing::Test {
 protected:
  Packing() { clock.tick = 5000; }
  Bytes Build(const Bytes& payload, Settings settings = {127, FALSE}) {
    Bytes out(CRtpPacketiser::kPacketBytes);
    const DWORD length =
        packetiser.Build(settings, payload.data(), static_cast<DWORD>(payload.size()), out.data(), static_cast<DWORD>(out.size()));
    out.resize(length);
    return out;
  }

  FakeClock clock;
  ScriptedRandom random = Draws({1234, 32767, 7});
  CRtpPacketiser packetiser{&clock, &random};
};

struct HeaderCase {
  const char* name;
  LONG payloadType;
  BYTE secondByte;
};

class PackingHeader : public Packing, public ::testing::WithParamInterface<HeaderCase> {};

// Version 2 without padding, extension or CSRCs; the marker on every packet; the low 7 bits of
// the payload type; SSRC 1000.
TEST_P(PackingHeader, WritesTheFixedHeaderOfEveryPacket) {
  const Bytes payload = {1, 2, 3, 4, 5};
  const Bytes packet = Build(payload, {GetParam().payloadType, FALSE});
  ASSERT_EQ(packet.size(), 17u);
  EXPECT_EQ(packet[0], 0x80);
  EXPECT_EQ(packet[1], GetParam().secondByte);
  EXPECT_EQ(Sequence(packet), 1234);
  EXPECT_EQ(Word(packet, 4), 8u * 5000);  // the first packet counts the clock from 0
  EXPECT_EQ(Word(packet, 8), 1000u);
  EXPECT_EQ(Bytes(packet.begin() + 12, packet.end()), payload);
}

INSTANTIATE_TEST_SUITE_P(PayloadTypes, PackingHeader,
                         ::testing::Values(HeaderCase{"Default", 127, 0xFF}, HeaderCase{"Lowest", 96, 0xE0},
                                           HeaderCase{"HighBitsDropped", 0x100 | 97, 0xE1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Packing, TimeStampFollowsTheClockAndSequenceRunsOn) {
  const Bytes first = Build({0});
  clock.Advance(20);
  const Bytes second = Build({0});
  clock.Advance(3);
  const Bytes third = Build({0});
  EXPECT_EQ(Word(second, 4) - Word(first, 4), 160u);
  EXPECT_EQ(Word(third, 4) - Word(second, 4), 24u);
  EXPECT_EQ(Sequence(second), Sequence(first) + 1);
  EXPECT_EQ(Sequence(third), Sequence(first) + 2);
  // Two packets in the same millisecond share a time stamp.
  EXPECT_EQ(Word(Build({0}), 4), Word(third, 4));
}

TEST_F(Packing, SequenceWrapsFrom65535ToZero) {
  packetiser.Restart();  // draws 32767
  ASSERT_EQ(packetiser.NextSequence(), 32767);
  WORD last = 0;
  for (int i = 0; i <= 65535 - 32767; ++i) last = Sequence(Build({}));
  EXPECT_EQ(last, 65535);
  EXPECT_EQ(Sequence(Build({})), 0);
}

TEST_F(Packing, RestartDrawsASequenceAndKeepsTheTimeStampGoing) {
  Build({0});
  clock.Advance(40);
  ASSERT_TRUE(packetiser.Gather(Bytes(10).data(), 10));
  packetiser.Restart();
  EXPECT_EQ(packetiser.Gathered(), 0u);
  const Bytes packet = Build({0});
  EXPECT_EQ(Sequence(packet), 32767);
  EXPECT_EQ(Word(packet, 4), 8u * 5040);
}

TEST_F(Packing, MuteSendsAllOnesOfTheInputsLength) {
  const Bytes packet = Build({1, 2, 3, 0, 0x7F, 9}, {100, TRUE});
  ASSERT_EQ(packet.size(), 18u);
  EXPECT_EQ(Bytes(packet.begin() + 12, packet.end()), Bytes(6, 0xFF));
}

// One output buffer of 64,000 bytes holds the header and at most 63,988 payload bytes; the
// gathering holds no more than one packet's payload and nothing is written past either.
TEST_F(Packing, OnePacketHoldsAtMost63988PayloadBytes) {
  const Bytes largest(CRtpPacketiser::kMaxPayloadBytes, 0x11);
  EXPECT_EQ(Build(largest).size(), 64000u);
  EXPECT_TRUE(Build(Bytes(CRtpPacketiser::kMaxPayloadBytes + 1)).empty());
  Bytes small(20);
  EXPECT_EQ(packetiser.Build({127, FALSE}, largest.data(), 9, small.data(), static_cast<DWORD>(small.size())), 0u)
      << "a buffer that cannot hold the packet is not written";

  EXPECT_TRUE(packetiser.Gather(largest.data(), 63000));
  EXPECT_FALSE(packetiser.Gather(largest.data(), 989)) << "refused whole";
  EXPECT_EQ(packetiser.Gathered(), 63000u);
  EXPECT_TRUE(packetiser.Gather(largest.data(), 988));
  EXPECT_FALSE(packetiser.Gather(largest.data(), 1));
  Bytes out(CRtpPacketiser::kPacketBytes);
  EXPECT_EQ(packetiser.BuildGathered({127, FALSE}, out.data(), 100), 0u) << "kept when it does not fit";
  EXPECT_EQ(packetiser.Gathered(), CRtpPacketiser::kMaxPayloadBytes);
  EXPECT_EQ(packetiser.BuildGathered({127, FALSE}, out.data(), static_cast<DWORD>(out.size())), 64000u);
  EXPECT_EQ(packetiser.Gathered(), 0u);
}

}  // namespace
