// The G.726 worker's playout on packets of the tests' own sender: the order it delivers in
// with and without reordering, concealment of a lost packet, the hold limit, sequence numbers
// across 65535 -> 0, duplicates, the buffer that fills before it plays, gathering, the queue
// emptied on overflow and by the stream-reset item, the start delay, sample times from the
// extension items, the data-block notice, and the pace of the deliveries on a clock of the
// test's own.
#include <gtest/gtest.h>

#include "g726_harness.h"

namespace rphtest {
namespace {

// The tags are the low bytes of the sequence numbers, so 65534 is expected as 0xFE. The last two
// lists run in parallel and count a concealed packet as a sample of its own.
struct OrderCase {
  const char* name;
  bool reorder;
  bool eventMode;
  std::vector<uint16_t> sent;
  std::vector<uint8_t> delivered;   // the sequence tags of the sound, in order
  std::vector<bool> discontinuity;  // of each sample
};

class G726Order : public testing::TestWithParam<OrderCase> {};

TEST_P(G726Order, DeliversInTheOrderAndWithTheMarksOfItsMode) {
  const OrderCase& c = GetParam();
  G726Harness h;
  // A lower mark of 1 lets event mode play at once; with the usual 5 the short rows would stay in
  // the buffer and deliver nothing.
  ASSERT_EQ(S_OK, h.core().PutLowerMark(1, 500));
  if (c.reorder) h.rules().PutReorder(1);
  h.rules().PutEventMode(c.eventMode ? 1 : 0);
  // The whole row is queued before the first wake, so the order that comes out is the playout's
  // decision and does not depend on timing.
  for (uint16_t sequence : c.sent) ASSERT_EQ(h.Receive(SoundPacket(sequence)), S_OK);
  h.Play();
  std::vector<uint8_t> tags;
  std::vector<bool> marks;
  for (const RecordedSample& sample : h.output().Samples()) {
    // The first byte stands for the whole sample only while a sample holds one packet, so
    // gathering must not happen here.
    ASSERT_EQ(sample.data.size(), 40u) << "one packet a sample";
    tags.push_back(sample.data[0]);
    marks.push_back(sample.discontinuity);
  }
  EXPECT_EQ(tags, c.delivered);
  EXPECT_EQ(marks, c.discontinuity);
}

// The first sample of each row carries the mark. In event mode 10, 11, 13 plays 11 twice: the
// repeat stands in for 12 and takes the mark, and 13 follows without one. With reordering, 12, 13
// and 14 are held for the missing 11 until the limit is reached, and then play unmarked. A jump to
// 40 while 12 is held is too far: 12 is lost and 40 is marked. Without reordering, each step that
// is not plus one is marked, backward steps too.
INSTANTIATE_TEST_SUITE_P(
    Sequences, G726Order,
    testing::Values(
        OrderCase{"InOrder", false, false, {10, 11, 12}, {10, 11, 12}, {true, false, false}},
        OrderCase{"ReorderPutsBackInSequence", true, false, {10, 12, 11}, {10, 11, 12}, {true, false, false}},
        OrderCase{"WithoutReorderArrivalOrder", false, false, {10, 12, 11}, {10, 12, 11}, {true, true, true}},
        OrderCase{"EventModeConcealsALostPacket", false, true, {10, 11, 13}, {10, 11, 11, 13}, {true, false, true, false}},
        OrderCase{"WithoutEventModeNoConcealment", false, false, {10, 11, 13}, {10, 11, 13}, {true, false, true}},
        OrderCase{"HoldLimitGivesUpTheGap", true, false, {10, 12, 13, 14}, {10, 12, 13, 14}, {true, false, false, false}},
        OrderCase{"ReorderAcrossTheWrap", true, false, {65534, 0, 65535, 1}, {0xFE, 0xFF, 0x00, 0x01},
                  {true, false, false, false}},
        OrderCase{"ConcealAcrossTheWrap", false, true, {65534, 0}, {0xFE, 0xFE, 0x00}, {true, true, false}},
        OrderCase{"ReorderDropsADuplicate", true, false, {10, 10, 11}, {10, 11}, {true, false}},
        OrderCase{"BeyondTheWindowSkipsAhead", true, false, {10, 12, 40, 41}, {10, 40, 41}, {true, true, false}}),
    [](const testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

// The fifth packet reaches the mark and releases all five, not just itself. When they are played
// the state returns to refilling, so a single further packet would again have to wait for four
// more.
TEST(G726Buffer, EventModeFillsToTheLowerMarkBeforeItPlays) {
  G726Harness h;
  h.rules().PutEventMode(1);
  for (uint16_t s = 0; s < 4; ++s) h.Receive(SoundPacket(s));
  h.Play();
  EXPECT_EQ(h.output().Count(), 0u) << "4 of the lower mark's 5";
  h.Receive(SoundPacket(4));
  h.Play();
  EXPECT_EQ(h.output().Count(), 5u);
  EXPECT_EQ(h.rules().Playout().PacingState(), CG726Playout::kRefilling) << "ran dry: fills again";
}

TEST(G726Buffer, SmallPacketsAreGathered) {
  struct GatherCase {
    uint8_t type;
    LONG interval;
    size_t bytes;
    size_t perSample;
  };
  // Two packets of 160 bytes make a sample of 320 at 20 ms, while at 30 ms each goes alone; eight
  // of 256 bytes at 2 ms make 2048. The 16 packets divide evenly by each count, so no incomplete
  // group is left waiting at the end.
  const GatherCase cases[] = {{0, 20, 160, 2}, {0, 30, 160, 1}, {100, 2, 256, 8}, {97, 20, 80, 1}};
  for (const GatherCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " every " + std::to_string(c.interval) + " ms");
    G726Harness h;
    // Packets of type 0 are sent while the handler is set to 97, so this row also shows that type
    // 0 is taken beside the type that was set.
    ASSERT_EQ(S_OK, h.core().PutPayloadType(c.type == 0 ? 97 : c.type));
    h.rules().PutPacketInterval(c.interval);
    // Sixteen packets would overflow the usual upper mark of 10 and empty the queue before
    // anything is played.
    ASSERT_EQ(S_OK, h.rules().PutUpperMark(500));
    for (uint16_t s = 0; s < 16; ++s) h.Receive(SoundPacket(s, c.bytes, c.type, {}, true));
    h.Play();
    const std::vector<RecordedSample> samples = h.output().Samples();
    ASSERT_EQ(samples.size(), 16 / c.perSample);
    // The counter runs on over the sample boundaries, so a packet lost, doubled or swapped between
    // two samples is noticed too.
    uint8_t expected = 0;
    for (const RecordedSample& sample : samples) {
      ASSERT_EQ(sample.data.size(), c.bytes * c.perSample);
      for (uint8_t tag : Tags(sample.data, c.bytes)) EXPECT_EQ(tag, expected++);
    }
  }
}

// The upper mark is the default 10. Packets 0 to 10 go in; packet 11 finds the queue too full, so
// the eleven are thrown away and a flush notice is queued with packet 11 behind it. That makes 2
// items, and the one sample played carries tag 11. The sink hears of the first packet and then of
// the flush, each with the cookie it was registered with.
TEST(G726Queue, AnOverflowEmptiesTheQueueTellsTheHostAndTheStreamStartsAnew) {
  G726Harness h;
  NotifyRecorder notify;
  h.rules().SetEventCallback(&notify, 77);
  h.rules().PutEventMode(1);
  // With a lower mark of 1 the single surviving packet is enough to start playing again.
  ASSERT_EQ(S_OK, h.core().PutLowerMark(1, 500));
  for (uint16_t s = 0; s < 12; ++s) h.Receive(SoundPacket(s));
  EXPECT_EQ(h.core().Queue().NumOfData(), 2) << "the flush notice and the packet that overflowed";
  const std::vector<NotifyRecorder::Call> calls = notify.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].code, kG726RphFirstPacket);
  EXPECT_EQ(calls[1].code, kG726RphQueueFlushed);
  EXPECT_EQ(calls[1].kind, 200);
  EXPECT_EQ(calls[1].cookie, 77);
  h.Play();
  ASSERT_EQ(h.output().Count(), 1u);
  EXPECT_EQ(h.output().Samples()[0].data[0], 11);
}

Bytes Item13(uint8_t value) { return Extension({ExtensionItem(13, {value, 0})}); }

// The value 153 resets: the three queued packets go, and the packet that carries the item is not
// queued either. The value 152 in the same item does nothing of the kind, so its packet plays. Its
// sequence number 500 is far from 3, which does not matter after a reset; its tag is 500 - 256 =
// 244.
TEST(G726Queue, TheStreamResetItemEmptiesTheQueueAndIsNotPlayed) {
  G726Harness h;
  for (uint16_t s = 0; s < 3; ++s) h.Receive(SoundPacket(s));
  EXPECT_EQ(h.Receive(SoundPacket(3, 40, 97, Item13(153))), S_OK);
  EXPECT_EQ(h.core().Queue().NumOfData(), 1) << "only the flush notice";
  h.Receive(SoundPacket(500, 40, 97, Item13(152)));
  h.Play();
  ASSERT_EQ(h.output().Count(), 1u);
  EXPECT_EQ(h.output().Samples()[0].data[0], static_cast<uint8_t>(500));
}

TEST(G726Queue, TheStartDelayDropsByTheClockOfThePayloadType) {
  struct DelayCase {
    uint8_t type;
    uint32_t clock;
  };
  for (const DelayCase& c : {DelayCase{99, 48000}, DelayCase{97, 8000}, DelayCase{110, 16000}}) {
    SCOPED_TRACE(c.type);
    G726Harness h;
    ASSERT_EQ(S_OK, h.core().PutPayloadType(c.type));
    // Forty packets must fit, or an overflow would falsify the count.
    ASSERT_EQ(S_OK, h.rules().PutUpperMark(500));
    h.rules().PutEventMode(1);
    h.rules().PutStartDelay(500);
    const uint32_t first = 0xFFFFF000u;  // the delay runs across 2^32
    // A packet advances by 20 ms of its clock: 960 ticks at 48000, 320 at 16000, 160 at 8000. The
    // sum wraps modulo 2^32 as unsigned arithmetic, first at packet 5, 13 and 26 respectively.
    // Packet 25 lies at exactly 500 ms and is kept, which leaves 40 - 25 = 15. Elapsed time must
    // therefore be taken as an unsigned difference, not by comparing timestamps.
    for (uint16_t s = 0; s < 40; ++s) h.Receive(SoundPacket(s, 40, c.type, {}, false, first + s * c.clock / 50));
    // 20 ms a packet: 25 packets lie within the first 500 ms.
    EXPECT_EQ(h.core().Queue().NumOfData(), 15);
  }
}

// Both values are written high byte first; 1000 seconds become 0, 0, 3, 0xE8, followed by four
// zero bytes.
Bytes TimeItems(uint32_t seconds, uint16_t hundredths) {
  return Extension({ExtensionItem(17, {static_cast<uint8_t>(seconds >> 24), static_cast<uint8_t>(seconds >> 16),
                                       static_cast<uint8_t>(seconds >> 8), static_cast<uint8_t>(seconds), 0, 0, 0, 0}),
                    ExtensionItem(18, {static_cast<uint8_t>(hundredths >> 8), static_cast<uint8_t>(hundredths)})});
}

// Here the seconds are used as they stand, and the 25 hundredths leave no trace: start 1000, stop
// one later. A time holds for its own packet and is not carried on to the next.
TEST(G726Times, TheFilterTakesTimesFromItems17And18) {
  G726Harness h;
  h.Receive(SoundPacket(1, 40, 97, TimeItems(1000, 25)));
  h.Receive(SoundPacket(2));
  h.Play();
  std::vector<RecordedSample> samples = h.output().Samples();
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_TRUE(samples[0].timeSet);
  EXPECT_EQ(samples[0].start, 1000);
  EXPECT_EQ(samples[0].stop, 1001);
  EXPECT_FALSE(samples[1].timeSet) << "no items, no time";
  EXPECT_EQ(samples[0].data, Bytes(40, 1)) << "the sound behind the extension";

  G726Harness off;
  ASSERT_EQ(S_OK, off.rules().PutTimeFromExtension(0));
  off.Receive(SoundPacket(1, 40, 97, TimeItems(1000, 25)));
  off.Play();
  ASSERT_EQ(off.output().Count(), 1u);
  EXPECT_FALSE(off.output().Samples()[0].timeSet);
}

// The start is 1000 * 1000 + 25 * 10 = 1000250. The stop lies 1001 after it, where the filter's
// lies 1 after its start.
TEST(G726Times, TheStreamVariantTakesMilliseconds) {
  G726StreamHarness h;
  h.Receive(SoundPacket(1, 40, 97, TimeItems(1000, 25)));
  h.Receive(SoundPacket(2));
  h.Play();
  const std::vector<RecordedSample> samples = h.output().Samples();
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_TRUE(samples[0].timeSet);
  EXPECT_EQ(samples[0].start, 1000250);
  EXPECT_EQ(samples[0].stop, 1001251);
  EXPECT_FALSE(samples[1].timeSet);
}

TEST(G726Notices, Item29GoesToTheSinkAfterATimeItemWhenAsked) {
  // The sink must receive the item whole, header included, since the recorded block is compared
  // with these bytes.
  const Bytes block = ExtensionItem(29, {0x02, 0xAA, 0xBB, 0xCC});
  const Bytes withTime = Extension({ExtensionItem(17, {0, 0, 3, 0xE8, 0, 0, 0, 0}), block});
  const Bytes withoutTime = Extension({block});
  struct Case {
    bool on;
    Bytes extension;
    bool stream;
    size_t calls;
  };
  // Three conditions must hold together: the switch is on, a time item comes before the block, and
  // the handler is the filter. Each of the last three rows breaks one of them.
  const Case cases[] = {{true, withTime, false, 1}, {false, withTime, false, 0}, {true, withoutTime, false, 0},
                        {true, withTime, true, 0}};
  for (const Case& c : cases) {
    NotifyRecorder notify;
    // The two harnesses are separate template instances without a common base, so the steps they
    // share are a generic lambda.
    auto run = [&](auto& h) {
      h.rules().SetEventCallback(&notify, 5);
      ASSERT_EQ(S_OK, h.rules().PutDataBlockCallback(c.on ? 1 : 0));
      h.Receive(SoundPacket(1, 40, 97, c.extension));
      h.Play();
    };
    if (c.stream) {
      G726StreamHarness h;
      run(h);
    } else {
      G726Harness h;
      run(h);
    }
    const std::vector<NotifyRecorder::Call> calls = notify.Calls();
    // The count covers notices of all kinds, so a row with 0 also shows that no first-packet
    // notice came.
    ASSERT_EQ(calls.size(), c.calls);
    if (c.calls == 1) {
      EXPECT_EQ(calls[0].kind, kG726RphDataBlockKind);
      EXPECT_EQ(calls[0].block, block);
      EXPECT_EQ(calls[0].cookie, 5);
    }
  }
}

// This is the overflow of twelve packets again, with the same 2 items left in the queue, but the
// registered sink stays silent.
TEST(G726Notices, TheStreamVariantNeverCallsTheSink) {
  G726StreamHarness h;
  NotifyRecorder notify;
  h.rules().SetEventCallback(&notify, 1);
  h.rules().PutEventMode(1);
  for (uint16_t s = 0; s < 12; ++s) h.Receive(SoundPacket(s));
  EXPECT_EQ(h.core().Queue().NumOfData(), 2) << "the overflow still empties the queue";
  EXPECT_TRUE(notify.Calls().empty());
}

// The two short packets are below the 12 bytes of an RTP header. Byte 15 is the low byte of the
// extension length, counted in 32-bit words: 0x40 claims 256 bytes. The 0x8F claims 15 CSRC
// entries, 60 bytes, in a packet of 52. The time item has 2 bytes of data where a full one has 8,
// and type 98 is not the 97 that is set.
TEST(G726Hostile, BrokenPacketsAreDroppedAndTheSoundGoesOn) {
  G726Harness h;
  Bytes extensionPastEnd = SoundPacket(2, 8, 97, Extension({ExtensionItem(18, {0, 1})}));
  extensionPastEnd[15] = 0x40;
  Bytes itemPastExtension = SoundPacket(3, 8, 97, Extension({ExtensionItem(29, {1, 2, 3, 4})}));
  itemPastExtension[19] = 0x7F;
  Bytes shortTimeItem = SoundPacket(4, 8, 97, Extension({ExtensionItem(17, {1, 2})}));
  Bytes csrc = SoundPacket(5);
  csrc[0] = 0x8F;
  Bytes wrongType = SoundPacket(6, 40, 98);
  for (const Bytes& packet : {Bytes{0x80}, Bytes(11, 0x80), extensionPastEnd, itemPastExtension, shortTimeItem, csrc,
                              wrongType}) {
    // A dropped packet is no error to the sender, so the loss shows only in the output, where
    // packet 7 must stand alone.
    EXPECT_EQ(h.Receive(packet), S_OK);
  }
  h.Receive(SoundPacket(7));
  h.Play();
  ASSERT_EQ(h.output().Count(), 1u);
  EXPECT_EQ(h.output().Samples()[0].data, Bytes(40, 7));
}

// The wakes of a worker whose deliveries take 3 ms each, on a clock the test moves.
TEST(G726Pace, PacedDeliveriesAreOnePacketIntervalApartOnAverage) {
  for (LONG interval : {20, 30}) {
    SCOPED_TRACE(interval);
    G726Harness h;
    ASSERT_EQ(S_OK, h.rules().PutPacketInterval(interval));
    // Nine packets stay just below the upper mark of 10. The loop then adds one packet a round
    // while the playout takes them out.
    for (uint16_t s = 0; s < 9; ++s) h.Receive(SoundPacket(s));
    DWORD now = 1000;
    std::vector<DWORD> deliveredAt;
    for (uint16_t s = 9; s < 200; ++s) {
      h.Receive(SoundPacket(s));  // the network keeps the buffer filled
      const size_t before = h.output().Count();
      h.Wake();
      // The 3 ms of a delivery are added by hand, so the result does not depend on the speed of
      // the machine.
      now += 3;
      if (h.output().Count() > before) deliveredAt.push_back(now);
      // The sleep must make up for time already spent. A fixed sleep of 20 would average 20 + 3 +
      // 0.7 = 23.7 ms, far outside the tolerance of 0.5.
      const DWORD sleep = h.rules().Playout().PaceAfterWake(now);
      now += sleep;
      // Now and then the sleep runs 7 ms long, as on a loaded machine.
      if (s % 10 == 0) now += 7;
    }
    // This also guards the index 10 and the divisor below: from entry 10 to the last of n entries
    // there are n - 11 intervals.
    ASSERT_GT(deliveredAt.size(), 150u);
    // After the first packets, which go out back to back.
    const double average = static_cast<double>(deliveredAt.back() - deliveredAt[10]) / (deliveredAt.size() - 11);
    EXPECT_NEAR(average, interval, 0.5);
  }
}

}  // namespace
}  // namespace rphtest
