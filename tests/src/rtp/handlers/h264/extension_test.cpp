// The cameras' header-extension items as the H.264 handler reads them: values and the time
// item, item 13's message, the data blocks handed to the host's sink with the frame they came
// with, and the notice of items that stopped coming.
#include <gtest/gtest.h>

#include "h264_harness.h"

namespace rphtest {
namespace {

// Puts the high byte first, as the items carry numbers: 404 is 0x0194 and becomes 01 94.
Bytes Be16(uint16_t v) { return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}; }
Bytes Be32(uint32_t v) {
  return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
          static_cast<uint8_t>(v)};
}
// Builds a value of eight bytes: four of seconds, then one each for sign, hours, minutes and flag.
Bytes TimeItem(uint16_t type, uint32_t seconds, uint8_t sign, uint8_t hours, uint8_t minutes, uint8_t flag) {
  Bytes value = Be32(seconds);
  value.insert(value.end(), {sign, hours, minutes, flag});
  return ExtensionItem(type, value);
}

// A key frame (SPS, PPS, IDR) whose first packet carries `extension`.
void SendKeyFrame(H264Harness& h, uint16_t& sequence, uint32_t timestamp, const Bytes& extension) {
  // The caller's sequence number is advanced by reference, so a following call or Feed goes on
  // without a gap that would read as loss.
  h.Feed(H264Packet(sequence++, timestamp, false, TestSps(), extension));
  h.Feed(H264Packet(sequence++, timestamp, false, TestPps()));
  // Only this packet passes true, which ends the frame; until then the handler has nothing to
  // deliver.
  h.Feed(H264Packet(sequence++, timestamp, true, IdrSlice()));
}

TEST(H264Extension, ValuesAndTheTimeItemAreKept) {
  H264Harness h;
  uint16_t sequence = 1;
  const Bytes extension = Extension({ExtensionItem(4, Be16(404)), ExtensionItem(5, Be16(505)), ExtensionItem(6, Be32(606060)),
                                     ExtensionItem(8, Be16(808)), ExtensionItem(9, Be16(909)),
                                     ExtensionItem(11, Be32(111111)), ExtensionItem(12, Be16(12)),
                                     ExtensionItem(13, {7, 8}), ExtensionItem(18, Be16(25)),
                                     TimeItem(7, 0, 1, 9, 0, 3)});
  // A reference to the handler's own state, so the checks after the key frame see what its packets
  // changed.
  CRphExtensionState& values = h.rules().Extension();
  EXPECT_EQ(values.Value(12), 1) << "item 12 starts at 1";
  SendKeyFrame(h, sequence, 0, extension);
  EXPECT_EQ(values.Value(4), 404);
  EXPECT_EQ(values.Value(5), 505);
  EXPECT_EQ(values.Value(6), 606060);
  EXPECT_EQ(values.Value(8), 808);
  EXPECT_EQ(values.Value(9), 909);
  EXPECT_EQ(values.Value(11), 111111);
  EXPECT_EQ(values.Value(12), 12);
  EXPECT_EQ(values.Item13Value(), 7);
  EXPECT_EQ(values.Item10Value(), 25) << "item 18 stands for item 10";
  // Sign 1 with 9 hours and 0 minutes gives -(9 * 60 + 0) = -540. The item's seconds are 0, so the
  // local time is -540 * 60 = -32400, nine hours before 1970 began.
  EXPECT_EQ(values.TimeZoneMinutes(), -540);
  EXPECT_EQ(values.LocalTime(), -32400);
  EXPECT_EQ(values.TimeFlag(), 3);
  // The text is 19 characters long, so 20 bytes just hold it with its terminator.
  char text[20] = {};
  values.FormatLocalTime(text, sizeof text);
  EXPECT_STREQ(text, "1969/12/31 15:00:00");
  ASSERT_EQ(h.Frames().size(), 1u);
}

TEST(H264Extension, ParsingOffLeavesTheItemsUnreadEvenWhenTheyAreBroken) {
  H264Harness h;
  h.rules().PutParseExtension(0);
  uint16_t sequence = 1;
  // The extension announces two 32-bit words. In them item 4 claims a length of 200 where only
  // four bytes are left.
  SendKeyFrame(h, sequence, 0, Bytes{0, 0, 0, 2, 0, 4, 0, 200, 0, 0, 0, 0});
  EXPECT_EQ(h.rules().Extension().Value(4), 0);
  EXPECT_EQ(h.Frames().size(), 1u) << "the packet is used, its items skipped";
  H264Harness parsing;
  sequence = 1;
  SendKeyFrame(parsing, sequence, 0, Bytes{0, 0, 0, 2, 0, 4, 0, 200, 0, 0, 0, 0});
  // The dropped packet is the one with the SPS, so the PPS and IDR slice behind it yield no frame.
  EXPECT_EQ(parsing.Frames().size(), 0u) << "an item past its extension drops the packet";
}

TEST(H264Extension, Item13With153PostsOneMessagePerPacket) {
  NoticeWindow window;
  H264Harness h;
  ASSERT_EQ(E_FAIL, h.rules().PutNotifyWindow(nullptr));
  ASSERT_EQ(S_OK, h.rules().PutNotifyWindow(window.hwnd()));
  // Two items with 153 in one extension. Packets 1 and 3 carry this pair and packet 2 carries 152,
  // so four matching items must give two messages, not four.
  const Bytes notice = Extension({ExtensionItem(13, {153, 0}), ExtensionItem(13, {153, 1})});
  h.Feed(H264Packet(1, 0, false, TestSps(), notice));
  h.Feed(H264Packet(2, 0, false, TestPps(), Extension({ExtensionItem(13, {152, 0})})));
  h.Feed(H264Packet(3, 0, true, IdrSlice(), notice));
  EXPECT_EQ(window.Take(), (std::vector<WPARAM>{kRphExtensionItem13, kRphExtensionItem13}));
}

TEST(H264Extension, DataBlocksGoToTheSinkWithTheirFrame) {
  // One row for each way to stamp a block; `entry` is what the recording sink must note for the
  // call, 3 in counter mode and 2 otherwise.
  struct BlockCase {
    const char* name;
    LONG counterMode;
    LONG timeStampEnable;
    int entry;
    LONG stamp;  // of the first frame, at RTP time 90000
  };
  // RTP time 90000 at 90 kHz is one second, or 10000000 units of 100 ns. The last row turns both
  // settings on and still expects 1, so counter mode wins over the RTP time.
  const BlockCase cases[] = {
      {"frame counter", 0, 0, 2, 1},
      {"RTP time", 0, 1, 2, 10000000},
      {"counter mode", 1, 1, 3, 1},
  };
  const Bytes b14 = ExtensionItem(14, {1, 2, 3, 4}), b15 = ExtensionItem(15, {5, 6}), b24 = ExtensionItem(24, {7}),
              b32 = ExtensionItem(32, {8, 9, 10});
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    H264Harness h;
    RecordingDataSink sink;
    h.rules().PutExtDataSink(&sink);
    h.rules().PutCounterMode(c.counterMode);
    h.rules().PutTimeStampEnable(c.timeStampEnable);
    uint16_t sequence = 1;
    h.Feed(H264Packet(sequence++, 90000, false, TestSps(), Extension({b32, b24})));
    h.Feed(H264Packet(sequence++, 90000, false, TestPps(), Extension({b15, b14})));
    ASSERT_TRUE(sink.calls.empty()) << "handed over with the frame";
    h.Feed(H264Packet(sequence++, 90000, true, IdrSlice()));
    ASSERT_EQ(sink.calls.size(), 4u);
    // The blocks arrive as 32, 24, 15, 14 over two packets but must be handed over by rising item
    // number.
    const Bytes* order[] = {&b14, &b15, &b24, &b32};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(sink.calls[i].entry, c.entry);
      EXPECT_EQ(sink.calls[i].bytes, *order[i]) << "the whole item, head included";
      EXPECT_EQ(sink.calls[i].stamp, c.stamp);
    }
    h.Feed(H264Packet(sequence++, 93600, true, PSlice()));
    EXPECT_EQ(sink.calls.size(), 4u) << "each block once";
  }
}

TEST(H264Extension, KeyFramesAnnounceItemsThatStoppedComing) {
  H264Harness h;
  RecordingDataSink sink;
  h.rules().PutExtDataSink(&sink);
  uint16_t sequence = 1;
  SendKeyFrame(h, sequence, 0, {});  // 14 and 15 count as seen before the first frame
  ASSERT_EQ(sink.calls.size(), 2u);
  EXPECT_FALSE(sink.calls[0].block);
  // A notice has no block, and its stamp holds the number of the missing item instead of a time.
  EXPECT_EQ(sink.calls[0].stamp, 14);
  EXPECT_EQ(sink.calls[1].stamp, 15);
  SendKeyFrame(h, sequence, 3600, {});
  EXPECT_EQ(sink.calls.size(), 2u) << "announced once";
  // Item 14 comes back, which arms its notice again; item 15 stays away and has already been
  // announced.
  SendKeyFrame(h, sequence, 7200, Extension({ExtensionItem(14, {1})}));
  ASSERT_EQ(sink.calls.size(), 3u);
  EXPECT_TRUE(sink.calls[2].block);
  h.Feed(H264Packet(sequence++, 10800, true, PSlice()));
  EXPECT_EQ(sink.calls.size(), 3u) << "only key frames announce";
  SendKeyFrame(h, sequence, 14400, {});
  // One more call, not two: only item 14 has been seen since its last notice.
  ASSERT_EQ(sink.calls.size(), 4u);
  EXPECT_FALSE(sink.calls[3].block);
  EXPECT_EQ(sink.calls[3].stamp, 14);
}

}  // namespace
}  // namespace rphtest
