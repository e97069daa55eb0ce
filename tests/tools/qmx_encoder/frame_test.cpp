// The QMX frame around a group, read back field by field in its big-endian layout.
#include <gtest/gtest.h>

#include <stdexcept>

#include "qmxenc/frame.h"

namespace {

// Folds the bytes in from the most significant one, so 0x01 0x02 gives 0x0102. Widths up to 8 fit
// the result. The range is not checked, so at + width must lie inside b.
uint64_t BigEndian(const std::vector<uint8_t>& b, size_t at, int width) {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i) value = value << 8 | b[at + i];
  return value;
}

TEST(WrapFrame, HeaderEntriesAndDataInTheirPlaces) {
  qmxenc::FrameOptions options;
  options.flags = qmxenc::kPlayForwardFast | 1;  // 0x31: forward fast, skip factor 1
  options.frameNumber = 0x0102030405060708ull;
  options.pictureRate = 29970000;
  options.text = "camera-07.wzf";
  // Starting at 250 takes the eight numbers past 255: entry 5 gets 255, entry 6 gets 0 and entry 7
  // gets 1.
  options.pictures = qmxenc::FramePicturesAt(8, 1234567890, 250);
  // Three different entries get one changed field each, so a value written to the wrong entry or
  // offset shows.
  options.pictures[3].flags = 0x80;
  options.pictures[5].seconds = 0;
  options.pictures[6].unit = 0xBEEF;
  const std::vector<uint8_t> data = {0x11, 0x22, 0x33};
  const std::vector<uint8_t> frame = qmxenc::WrapFrame(data, options);

  // Fatal on a mismatch, because the reads below index the frame unchecked.
  ASSERT_EQ(frame.size(), 120u + 3);  // 56 + 8 x 8 before the data
  EXPECT_EQ(frame[0], 'J');
  EXPECT_EQ(frame[1], 8);
  EXPECT_EQ(frame[2], 0x31);
  EXPECT_EQ(frame[3], 0x00);
  // The length field counts the whole frame, header and entries included: 120 + 3.
  EXPECT_EQ(BigEndian(frame, 4, 4), 123u);
  EXPECT_EQ(BigEndian(frame, 8, 8), 0x0102030405060708ull);
  EXPECT_EQ(BigEndian(frame, 16, 4), 29970000u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&frame[20])), "camera-07.wzf");
  for (size_t at = 20 + 13; at < 56; ++at) EXPECT_EQ(frame[at], 0) << at;  // NUL padding, reserved
  for (int i = 0; i < 8; ++i) {
    const size_t at = 56 + 8 * i;
    EXPECT_EQ(BigEndian(frame, at, 4), i == 5 ? 0u : 1234567890u) << i;
    EXPECT_EQ(frame[at + 4], static_cast<uint8_t>(250 + i)) << i;  // numbers wrap at 8 bits
    EXPECT_EQ(frame[at + 5], i == 3 ? 0x80 : 0) << i;
    EXPECT_EQ(BigEndian(frame, at + 6, 2), i == 6 ? 0xBEEFu : 1u) << i;
  }
  EXPECT_EQ(std::vector<uint8_t>(frame.begin() + 120, frame.end()), data);
}

// The text field is bytes 20 to 51, and the last of its 32 bytes stays NUL. Texts of 30 and 31
// characters fit whole; one of 40 loses its first nine.
TEST(WrapFrame, TextKeepsItsLast31Characters) {
  const std::pair<std::string, std::string> cases[] = {
      {std::string(30, 'a'), std::string(30, 'a')},
      {std::string(31, 'b'), std::string(31, 'b')},
      {"0123456789" "0123456789" "0123456789" "0123456789", "9" "0123456789" "0123456789" "0123456789"},
  };
  for (const auto& [text, kept] : cases) {
    qmxenc::FrameOptions options;
    options.text = text;
    const std::vector<uint8_t> frame = qmxenc::WrapFrame({}, options);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&frame[20])), kept);
    EXPECT_EQ(frame[51], 0);
  }
}

TEST(WrapFrame, EmptyFrameJpegFrameAndTooManyEntries) {
  qmxenc::FrameOptions options;
  options.flags = qmxenc::kPlayStep;
  EXPECT_EQ(qmxenc::WrapFrame({}, options).size(), 56u);  // N = 0 is a frame of its own
  options.jpeg = true;
  options.pictures = qmxenc::FramePicturesAt(1, 7);
  const std::vector<uint8_t> jpeg = qmxenc::WrapFrame({0xFF, 0xD8}, options);
  EXPECT_EQ(jpeg[3], 0x80);
  EXPECT_EQ(BigEndian(jpeg, 4, 4), 56u + 8 + 2);
  // The entry count has the single byte at offset 1, where 256 would read as 0.
  options.pictures.resize(256);
  EXPECT_THROW(qmxenc::WrapFrame({}, options), std::invalid_argument);
}

}  // namespace
