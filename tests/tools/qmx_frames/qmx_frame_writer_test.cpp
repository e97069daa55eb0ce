// The test-side QMX frame writer against the frame layout, for frames worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qmx_frames/qmx_frame_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Tag, picture count, coding and total length stay unset here, so the test also pins what the
// writer fills in: 'J', 2 for the two entries, coding 0 and a length of 75 (0x4B).
TEST(QmxFrameWriter, TwoPictureGroupFrameByteForByte) {
  qmxframes::QmxFrameSpec spec;
  spec.flags = qmxframes::FlagsByte(qmxframes::kModeForward, true, 0);
  spec.frameNumber = 0x0102030405060708ull;
  spec.pictureRate = 29970000;
  spec.text = "cam";
  spec.entries = {{0x4BDC1F40, 7, 0x80, 1}, {0, 0, 0, 0}};
  spec.data = {0xD1, 0xD2, 0xD3};
  const Bytes frame = qmxframes::WriteQmxFrame(spec);
  Bytes expected = {'J', 2, 0x90, 0x00, 0x00, 0x00, 0x00, 0x4B,  // 56 + 16 + 3 = 75
                    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x01, 0xC9, 0x4E, 0x50, 'c', 'a', 'm'};
  // The 20 header bytes and the 32-byte text field end at 52, where the four reserved bytes begin.
  expected.resize(52, 0);  // text NUL-padded to 32 bytes
  expected.insert(expected.end(), {0, 0, 0, 0});
  expected.insert(expected.end(), {0x4B, 0xDC, 0x1F, 0x40, 7, 0x80, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0});
  expected.insert(expected.end(), {0xD1, 0xD2, 0xD3});
  EXPECT_EQ(frame, expected);
}

// Explicit values go out as given, even when they contradict the frame: the count byte says 12,
// yet one entry is written and the size is 56 + 8 = 64.
TEST(QmxFrameWriter, EveryFieldCanBeGivenAValueNoProducerWrites) {
  qmxframes::QmxFrameSpec spec;
  spec.tag = 'X';
  spec.pictureCount = 12;
  spec.coding = qmxframes::kCodingJpeg;
  spec.totalLength = 0xFFFFFFF0u;
  spec.reserved = 0xA1B2C3D4u;
  spec.text = std::string(40, 'n');
  spec.entries = {{1, 2, 3, 0xFEDC}};
  const Bytes frame = qmxframes::WriteQmxFrame(spec);
  ASSERT_EQ(frame.size(), 64u);
  EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 8), (Bytes{'X', 12, 0x10, 0x80, 0xFF, 0xFF, 0xFF, 0xF0}));
  EXPECT_EQ(Bytes(frame.begin() + 20, frame.begin() + 51), Bytes(31, 'n'));
  EXPECT_EQ(frame[51], 0) << "the text keeps its terminator";
  EXPECT_EQ(Bytes(frame.begin() + 52, frame.end()), (Bytes{0xA1, 0xB2, 0xC3, 0xD4, 0, 0, 0, 1, 2, 3, 0xFE, 0xDC}));
}

TEST(QmxFrameWriter, FlagsTextAndGroupCodes) {
  EXPECT_EQ(qmxframes::FlagsByte(qmxframes::kModeFastForward, false, 1), 0x31);
  EXPECT_EQ(qmxframes::FlagsByte(qmxframes::kModeStep, false, 1), 0x51);
  // The last argument is cut to four bits so that it cannot spill into the mode: 0x80 + 0x40 +
  // 0x0F = 0xCF.
  EXPECT_EQ(qmxframes::FlagsByte(qmxframes::kModeFastReverse, true, 0x1F), 0xCF);
  EXPECT_EQ(qmxframes::RecordingFrameText(std::string(30, 'a')), std::string(30, 'a'));
  const std::string forty = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
  // A long text loses its beginning, not its end: of 40 characters the last 31 stay, so
  // "012345678" goes.
  EXPECT_EQ(qmxframes::RecordingFrameText(forty), "9abcdefghijklmnopqrstuvwxyzABCD");
  EXPECT_EQ(qmxframes::GroupCountCode(2), 1);
  EXPECT_EQ(qmxframes::GroupCountCode(4), 0);
  EXPECT_EQ(qmxframes::GroupCountCode(8), 2);
  EXPECT_EQ(qmxframes::GroupCountCode(3), 3);
  const Bytes a = qmxframes::FillerGroup(8, 500, 1);
  const Bytes b = qmxframes::FillerGroup(8, 500, 2);
  ASSERT_EQ(a.size(), 500u);
  // The low two bits of a group's first byte hold its count code, here 2 for 8 pictures.
  EXPECT_EQ(a[0] & 3, 2);
  EXPECT_NE(a, b);
  // A requested size of 0 still yields one byte, which leaves room for the count code.
  EXPECT_EQ(qmxframes::FillerGroup(2, 0, 1).size(), 1u);
}

}  // namespace
