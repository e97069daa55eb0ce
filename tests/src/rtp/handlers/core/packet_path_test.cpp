// The core's handling of queued packets, driven without a thread: direct mode, reorder mode
// with its hold list and timer (fired by hand), and the packet checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_harness.h"

namespace rphtest {
namespace {

// Each test feeds hand-built packets to a CRphPacketPath on its own thread, using a CoreHarness
// whose worker is not started. The path passes accepted packets to RecordingFormat, which notes
// sequence and arrival and then lets the base class deliver one sample to the recording output. A
// reorder time of 0 with no timer gives direct mode; 40 with a ManualTimer gives reorder mode.
// Checks compare the noted list, the held count or the samples, so the order of the Feed and
// OnReorderTimer calls is the whole schedule of a test.
struct Delivered {
  uint16_t sequence;
  RphArrival arrival;
  bool operator==(const Delivered& other) const { return sequence == other.sequence && arrival == other.arrival; }
};

// Leaves out timestamp64, so comparisons cover only which packets came through, in what order and
// with which arrival.
std::vector<Delivered> Handled(const RecordingFormat& format) {
  std::vector<Delivered> out;
  for (const HandledPacket& p : format.handled) out.push_back({p.sequence, p.arrival});
  return out;
}

constexpr RphArrival kIn = RphArrival::kInOrder;
constexpr RphArrival kSkip = RphArrival::kSkipped;
constexpr RphArrival kHeld = RphArrival::kHeld;
// Marks a held packet let out while its predecessor is still missing; kHeld marks one whose
// predecessor went out just before it. For 100 102 103 115, packet 102 gets kLoss and 103 gets
// kHeld.
constexpr RphArrival kLoss = RphArrival::kHeldAfterLoss;

struct PathCase {
  const char* name;
  std::vector<uint16_t> sent;
  std::vector<Delivered> expected;
};

TEST(RphPacketPath, DirectModeDeliversInArrivalOrderAndDropsRepeats) {
  // A packet just behind the last one is dropped, one far behind is delivered as a skip. After 7,
  // the late 6 is one behind and goes; after 101, 90 is 11 behind and becomes the new position, so
  // 91 is in order again.
  const PathCase cases[] = {
      {"in order", {5, 6, 7}, {{5, kIn}, {6, kIn}, {7, kIn}}},
      {"one lost: the next is skipped to", {5, 6, 8, 8, 9}, {{5, kIn}, {6, kIn}, {8, kSkip}, {9, kIn}}},
      {"swapped: the later one is lost", {5, 7, 6, 8}, {{5, kIn}, {7, kSkip}, {8, kIn}}},
      {"duplicates", {5, 5, 6, 6, 6, 7}, {{5, kIn}, {6, kIn}, {7, kIn}}},
      {"across the wrap", {65534, 65535, 0, 1}, {{65534, kIn}, {65535, kIn}, {0, kIn}, {1, kIn}}},
      {"a late repeat from far behind is taken as a restart", {100, 101, 90, 91},
       {{100, kIn}, {101, kIn}, {90, kSkip}, {91, kIn}}},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    CoreHarness h;
    ASSERT_EQ(S_OK, h.initialized);
    CRphPacketPath path(h.core, h.format, 0, nullptr);
    for (uint16_t sequence : c.sent) Feed(path, TestPacket(sequence));
    EXPECT_EQ(Handled(h.format), c.expected);
    EXPECT_EQ(h.output.Count(), c.expected.size()) << "each handled packet is one sample";
  }
}

// The timer column: after which packet (by index) the test fires the reorder timer.
struct ReorderCase {
  const char* name;
  std::vector<uint16_t> sent;
  // An index may be listed twice: {2, 2} fires the timer twice after the third packet, once for
  // each gap.
  std::vector<size_t> timerAfter;
  std::vector<Delivered> expected;
  // Also decides whether the timer must still be armed when the row ends.
  size_t heldAtEnd;
};

TEST(RphPacketPath, ReorderModePutsPacketsBackInSequence) {
  // The window is 10 and a packet exactly 10 ahead is already beyond it. With 100 last and 102 to
  // 109 held, 110 pushes the held ones out and then follows 109 directly, so it is kInOrder; 115
  // after 103 still leaves a gap and is kSkipped.
  const ReorderCase cases[] = {
      {"10 12 11", {10, 12, 11}, {}, {{10, kIn}, {11, kIn}, {12, kHeld}}, 0},
      {"reversed within the window", {1, 5, 4, 3, 2}, {}, {{1, kIn}, {2, kIn}, {3, kHeld}, {4, kHeld}, {5, kHeld}}, 0},
      {"across 65535 -> 0", {65533, 0, 65535, 65534, 1},
       {},
       {{65533, kIn}, {65534, kIn}, {65535, kHeld}, {0, kHeld}, {1, kIn}},
       0},
      {"a gap timed out", {10, 12}, {1}, {{10, kIn}, {12, kLoss}}, 0},
      {"two gaps, one timed out at a time", {10, 12, 14}, {2, 2}, {{10, kIn}, {12, kLoss}, {14, kLoss}}, 0},
      {"a timer without a gap does nothing", {10, 11}, {1}, {{10, kIn}, {11, kIn}}, 0},
      {"duplicates held and in order", {10, 12, 12, 10, 11}, {}, {{10, kIn}, {11, kIn}, {12, kHeld}}, 0},
      // Beyond the window the held packets go out first, then the one that came.
      {"beyond the window", {100, 102, 103, 115}, {}, {{100, kIn}, {102, kLoss}, {103, kHeld}, {115, kSkip}}, 0},
      {"beyond the window, held up to it", {100, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111},
       {},
       {{100, kIn}, {102, kLoss}, {103, kHeld}, {104, kHeld}, {105, kHeld}, {106, kHeld}, {107, kHeld},
        {108, kHeld}, {109, kHeld}, {110, kIn}, {111, kIn}},
       0},
      {"still waiting", {10, 13, 12}, {}, {{10, kIn}}, 2},
  };
  for (const ReorderCase& c : cases) {
    SCOPED_TRACE(c.name);
    CoreHarness h;
    ASSERT_EQ(S_OK, h.initialized);
    ManualTimer timer;
    CRphPacketPath path(h.core, h.format, 40, &timer);
    for (size_t i = 0; i < c.sent.size(); ++i) {
      Feed(path, TestPacket(c.sent[i]));
      for (size_t after : c.timerAfter) {
        if (after == i) path.OnReorderTimer();
      }
    }
    EXPECT_EQ(Handled(h.format), c.expected);
    EXPECT_EQ(path.HeldCount(), static_cast<int>(c.heldAtEnd));
    EXPECT_EQ(path.TimerArmed(), c.heldAtEnd != 0) << "armed exactly while a gap is open";
    // ManualTimer counts Arm calls here, not the present state. A row that never opens a gap
    // leaves lastMs at 0, so the time is checked only after a call.
    if (timer.armed != 0) {
      EXPECT_EQ(timer.lastMs, 40);
    }
  }
}

TEST(RphPacketPath, APacketThatCannotStartTheReorderTimeIsNotHeld) {
  CoreHarness h;
  ManualTimer timer;
  // Without a running timer nothing would let 12 out if 11 never came, so 12 is dropped instead of
  // held. The final list shows it neither went out at once nor followed 11.
  timer.armResult = false;
  CRphPacketPath path(h.core, h.format, 40, &timer);
  Feed(path, TestPacket(10));
  Feed(path, TestPacket(12));
  EXPECT_EQ(path.HeldCount(), 0);
  Feed(path, TestPacket(11));
  EXPECT_EQ(Handled(h.format), (std::vector<Delivered>{{10, kIn}, {11, kIn}}));
}

TEST(RphPacketPath, HeldPacketsAfterALossAreDiscontinuitiesOnlyWhileTheQueueHoldsTheLowerMark) {
  CoreHarness h;  // lower mark 5
  ManualTimer timer;
  CRphPacketPath path(h.core, h.format, 40, &timer);
  Feed(path, TestPacket(10));
  Feed(path, TestPacket(12));
  path.OnReorderTimer();
  // These packets only fill the queue: no worker takes them out, and the path never sees sequence
  // 100. The 14 is the packet's length, 12 header bytes plus 2 of payload, not the sequence fed
  // next. Five waiting equals the lower mark, which is enough for the discontinuity.
  for (int i = 0; i < 5; ++i) h.core.ReceivePacket(TestPacket(100).data(), 14);
  Feed(path, TestPacket(14));
  path.OnReorderTimer();
  const std::vector<RecordedSample> samples = h.output.Samples();
  ASSERT_EQ(samples.size(), 3u);
  EXPECT_FALSE(samples[1].discontinuity) << "an empty queue: no discontinuity";
  EXPECT_TRUE(samples[2].discontinuity);
}

// Each row: a packet that fails a check, and what must stay true: the stream goes on.
struct CheckCase {
  const char* name;
  Bytes packet;
  const char* logged;
};

// Uses sequence 11, the same as the good packet that follows. A refused packet must not move the
// sequence on, or the good 11 would be dropped as a repeat.
Bytes WithFirstByte(uint8_t firstByte) {
  RtpFields f;
  f.sequence = 11;
  f.payloadType = 96;
  f.firstByte = firstByte;
  return Rtp(f, {1, 2, 3});
}

TEST(RphPacketPath, PacketsThatFailTheChecksAreDroppedAndTheStreamGoesOn) {
  RtpFields other;
  other.sequence = 11;
  other.payloadType = 97;
  RtpFields withExtension;
  withExtension.sequence = 11;
  withExtension.payloadType = 96;
  Bytes extensionPastEnd = Rtp(withExtension, {}, {0, 0, 0, 9});  // says 9 words, has none
  // The low four bits announce 15 CSRC entries of 4 bytes, 60 bytes in all, while only 3 bytes
  // follow the fixed header.
  Bytes csrcPastEnd = WithFirstByte(0x8F);
  const CheckCase cases[] = {
      {"8 bytes", Bytes(8, 0x80), "***Packet Size Error***"},
      {"payload type 97", Rtp(other, {1}), "***RTP Header Error***"},
      {"padding", WithFirstByte(0xA0), "***RTP Header Error***"},
      {"CSRC list", csrcPastEnd, "***RTP Header Error***"},
      {"version 1", WithFirstByte(0x40), "***RTP Header Error***"},
      {"extension past the end", extensionPastEnd, "***RTP Header Error***"},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    CoreHarness h;
    CRphPacketPath path(h.core, h.format, 0, nullptr);
    Feed(path, TestPacket(10));
    Feed(path, c.packet);
    Feed(path, TestPacket(11));
    EXPECT_EQ(Handled(h.format), (std::vector<Delivered>{{10, kIn}, {11, kIn}}));
  }
}

TEST(RphPacketPath, ExtensionItemsPastTheExtensionAreRefusedBeforeTheFormatReadsThem) {
  RtpFields f;
  f.payloadType = 96;
  struct ItemCase {
    const char* name;
    Bytes extension;
    bool passes;
  };
  // An item starts with a 16-bit type and a 16-bit length that counts this 4-byte head too. So 200
  // overruns the 8 bytes the extension announces, and 2 is less than the head itself. A length of
  // 0 stops the walk, so the 0xFF bytes behind it are not judged as an item.
  const ItemCase cases[] = {
      {"well formed", Extension({ExtensionItem(4, {0, 7})}), true},
      {"a length of 0 ends the walk", Extension({Bytes{0, 4, 0, 0}, Bytes{0xFF, 0xFF, 0xFF, 0xFF}}), true},
      {"an item longer than the extension", Bytes{0, 0, 0, 2, 0, 14, 0, 200, 0, 0, 0, 0}, false},
      {"an item shorter than its head", Bytes{0, 0, 0, 2, 0, 4, 0, 2, 0, 0, 0, 0}, false},
      {"a time item too short for its fields", Extension({ExtensionItem(7, {0, 0, 0, 1})}), false},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.name);
    CoreHarness h;
    h.format.readsItems = true;
    CRphPacketPath path(h.core, h.format, 0, nullptr);
    f.sequence = 1;
    Feed(path, Rtp(f, {9}, c.extension));
    // Sequence 2 has no extension and is delivered in every row, so the count differs only by
    // whether packet 1 passed.
    f.sequence = 2;
    Feed(path, Rtp(f, {9}));
    EXPECT_EQ(h.format.handled.size(), c.passes ? 2u : 1u);
  }
}

TEST(RphPacketPath, AnEmptyPacketGivesOneEmptySampleStampedAfterTheLastPacket) {
  CoreHarness h;
  CRphPacketPath path(h.core, h.format, 0, nullptr);
  Feed(path, TestPacket(10, 90000));
  // Feed still allocates one byte here, so the path gets a real buffer with a size of 0.
  Feed(path, Bytes{});
  const std::vector<RecordedSample> samples = h.output.Samples();
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_TRUE(samples[1].data.empty());
  EXPECT_TRUE(samples[1].syncPoint);
  EXPECT_TRUE(samples[1].timeSet);
  // 90000 ticks of the 90 kHz clock are one second, or 10000000 units of 100 ns: the time of
  // packet 10.
  EXPECT_EQ(samples[1].start, 10000000);
  EXPECT_EQ(h.format.handled.size(), 1u) << "the empty packet is no packet of the sequence";
}

TEST(RphPacketPath, PayloadOnlyDeliversThePayloadBehindTheExtension) {
  for (LONG payloadOnly : {1, 0}) {
    CoreHarness h;
    h.core.PutPayloadOnly(payloadOnly);
    CRphPacketPath path(h.core, h.format, 0, nullptr);
    RtpFields f;
    f.payloadType = 96;
    const Bytes packet = Rtp(f, {0xAB, 0xCD}, Extension({ExtensionItem(4, {0, 1})}));
    Feed(path, packet);
    ASSERT_EQ(h.output.Count(), 1u);
    // With payloadOnly 0 the sample is the whole packet, RTP header and extension included.
    EXPECT_EQ(h.output.Samples()[0].data, payloadOnly != 0 ? Bytes({0xAB, 0xCD}) : packet);
  }
}

}  // namespace
}  // namespace rphtest
