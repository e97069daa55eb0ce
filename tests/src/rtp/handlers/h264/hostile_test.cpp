// Hostile packets in a real stream (ffmpeg's, with STAP-A, FU-A and single NAL units): short
// packets, extensions and CSRC lists past the end, padding, broken FU and STAP headers, empty
// payloads, bytes flipped anywhere. None may crash the handler (the sanitizers watch every
// read), and the stream goes on: from the first key frame after the last bad packet every
// frame comes out whole.
#include <gtest/gtest.h>

#include <random>

#include "h264_harness.h"

namespace rphtest {
namespace {

enum class Harm { kTruncate, kExtensionPastEnd, kCsrc, kPadding, kFuHeader, kStapSizes, kHeaderOnly, kPayloadBytes, kAnyBytes };

Bytes Hurt(Bytes packet, Harm harm, std::mt19937& random) {
  auto pick = [&](size_t below) { return static_cast<size_t>(random() % std::max<size_t>(below, 1)); };
  switch (harm) {
    case Harm::kTruncate:
      packet.resize(pick(packet.size()));
      break;
    case Harm::kExtensionPastEnd:
      packet[0] |= 0x10;
      if (packet.size() >= 16) {
        packet[14] = static_cast<uint8_t>(random());
        packet[15] = static_cast<uint8_t>(random());
      }
      break;
    case Harm::kCsrc:
      packet[0] = static_cast<uint8_t>((packet[0] & 0xF0) | (1 + pick(15)));
      break;
    case Harm::kPadding:
      packet[0] |= 0x20;
      packet.back() = static_cast<uint8_t>(random());
      break;
    case Harm::kFuHeader:
      if (packet.size() > 13) {
        packet[12] = 0x7C;
        packet[13] = static_cast<uint8_t>(random());
      }
      break;
    case Harm::kStapSizes:
      if (packet.size() > 15) {
        packet[12] = 0x78;
        packet[13] = static_cast<uint8_t>(random());
        packet[14] = static_cast<uint8_t>(random());
      }
      break;
    case Harm::kHeaderOnly:
      packet.resize(12);
      break;
    case Harm::kPayloadBytes:
      for (int i = 0; i < 4 && packet.size() > 12; ++i) packet[12 + pick(packet.size() - 12)] ^= static_cast<uint8_t>(1 + pick(255));
      break;
    case Harm::kAnyBytes:
      for (int i = 0; i < 4; ++i) packet[pick(packet.size())] ^= static_cast<uint8_t>(1 + pick(255));
      break;
  }
  return packet;
}

struct Stream {
  std::vector<Bytes> packets;
  std::vector<size_t> unitOf;
  std::vector<std::vector<Nal>> units;
  std::vector<bool> key;
};

const Stream& FfmpegStream() {
  static const Stream stream = [] {
    Stream s;
    s.packets = LoadCapture(Fixture("ffmpeg_high_slices4.rtp"));
    size_t unit = 0;
    for (const Bytes& packet : s.packets) {
      s.unitOf.push_back(unit);
      if (ReadFields(packet).marker) ++unit;
    }
    s.units = AccessUnits(SplitAnnexB(ReadFile(Fixture("ffmpeg_high_slices4.h264"))));
    for (const auto& u : s.units) {
      bool key = false;
      for (const Nal& nal : u) key = key || (nal[0] & 0x1F) == 5;
      s.key.push_back(key);
    }
    return s;
  }();
  return stream;
}

// The units from the first key frame after `unit` on, as they must come out at the end.
std::vector<std::vector<Nal>> TailFromKeyAfter(const Stream& s, size_t unit) {
  size_t from = unit + 1;
  while (from < s.units.size() && !s.key[from]) ++from;
  return std::vector<std::vector<Nal>>(s.units.begin() + static_cast<std::ptrdiff_t>(from), s.units.end());
}

TEST(H264Hostile, BadPacketsNeverStopTheStream) {
  const Stream& s = FfmpegStream();
  const Harm harms[] = {Harm::kTruncate, Harm::kExtensionPastEnd, Harm::kCsrc, Harm::kPadding, Harm::kFuHeader,
                        Harm::kStapSizes, Harm::kHeaderOnly, Harm::kPayloadBytes};
  for (LONG reorderTime : {0, 40}) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " reorder " << reorderTime);
      std::mt19937 random(seed);
      std::vector<Bytes> sent = s.packets;
      size_t last = 0;
      for (int n = 0; n < 6; ++n) {
        const size_t at = random() % (sent.size() / 2);
        sent[at] = Hurt(sent[at], harms[random() % (sizeof harms / sizeof harms[0])], random);
        last = std::max(last, at);
      }
      H264Harness h(reorderTime);
      for (const Bytes& packet : sent) h.Feed(packet);
      h.FireTimer();
      const std::vector<std::vector<Nal>> tail = TailFromKeyAfter(s, s.unitOf[last]);
      ASSERT_FALSE(tail.empty());
      const std::vector<DeliveredFrame> frames = h.Frames();
      ASSERT_GE(frames.size(), tail.size());
      for (size_t i = 0; i < tail.size(); ++i) {
        EXPECT_EQ(SplitAnnexB(frames[frames.size() - tail.size() + i].stream), tail[i]) << "unit " << i << " of the tail";
      }
    }
  }
}

// Bytes flipped anywhere, sequence numbers and time stamps too: nothing may crash, and frames
// still come out after the damage.
TEST(H264Hostile, FlippedBytesAnywhereAreSurvived) {
  const Stream& s = FfmpegStream();
  for (LONG reorderTime : {0, 40}) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
      std::mt19937 random(seed);
      std::vector<Bytes> sent = s.packets;
      for (int n = 0; n < 20; ++n) {
        const size_t at = random() % (sent.size() / 2);
        sent[at] = Hurt(sent[at], Harm::kAnyBytes, random);
      }
      H264Harness h(reorderTime);
      for (const Bytes& packet : sent) h.Feed(packet);
      h.FireTimer();
      EXPECT_GT(h.output().Count(), 0u) << "seed " << seed;
    }
  }
}

}  // namespace
}  // namespace rphtest
