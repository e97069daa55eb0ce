// Groups of one flat colour, worked out by hand from the format: the unit mean a flat field
// needs under each variant's gain and level offset, the slots that carry it, the exact bytes,
// and the colour the decoder's equations give back.
#include <gtest/gtest.h>

#include "bit_strings.h"
#include "group_reader.h"
#include "qmxenc/encoder.h"
#include "test_pictures.h"

namespace {

using qmxenc::EncoderOptions;

std::vector<qmxenc::Picture> Flat(const EncoderOptions& options, int y, int cb, int cr) {
  const qmxenc::PictureSize size = qmxenc::NativePictureSize(options);
  return std::vector<qmxenc::Picture>(qmxenc::ExpectedPictureCount(options),
                                      qmxtest::FlatYCbCr(size.width, size.height, y, cb, cr));
}

void ExpectEveryPixel(const std::vector<qmxtest::RgbPicture>& pictures, size_t count, uint8_t r, uint8_t g, uint8_t b) {
  ASSERT_EQ(pictures.size(), count);
  for (const qmxtest::RgbPicture& p : pictures) {
    for (size_t i = 0; i < p.rgb.size(); i += 3) {
      ASSERT_EQ(p.rgb[i], r) << "pixel " << i / 3;
      ASSERT_EQ(p.rgb[i + 1], g) << "pixel " << i / 3;
      ASSERT_EQ(p.rgb[i + 2], b) << "pixel " << i / 3;
    }
  }
}

// Y = 128 with Cb = Cr = 128 is exactly the level offsets of coding mode 2 (luma 512 = 4 x 128,
// chroma 256 = 2 x 128): nothing to code. 36 empty slots of one byte each and two 32-byte
// skips follow the 1,472-byte header area. Y 128 shows as (112 x 74) >> 6 = 129.
TEST(FlatGroup, MidGreyInMode2IsAllEmptySlots) {
  EncoderOptions options;
  options.codingMode = 2;
  options.first = options.second = qmxenc::BandQuantisers::Uniform(3);
  const qmxenc::EncodedGroup group = qmxenc::EncodeGroup(Flat(options, 128, 128, 128), options);
  ASSERT_TRUE(group.ok()) << group.error;
  ASSERT_EQ(group.bytes.size(), 1472u + 36 + 64);
  EXPECT_EQ(group.bytes[0], 0x00);  // 4 pictures, 480 lines
  EXPECT_EQ(group.bytes[1], 0x10);  // mode 2: bit 11 + 1
  for (int j = 0; j < 36; ++j) {
    const size_t at = 204 + 32 * j;
    EXPECT_EQ(group.bytes[at], 0xFF) << j;  // -1: no entries
    EXPECT_EQ(group.bytes[at + 1], 0xFF) << j;
    EXPECT_EQ(group.bytes[at + 2], 3) << j;
    EXPECT_EQ(group.bytes[at + 3], 3) << j;
  }
  for (size_t i = 1472; i < group.bytes.size(); ++i) ASSERT_EQ(group.bytes[i], 0) << i;
  ExpectEveryPixel(qmxtest::DecodeCodedGroup(group.bytes), 4, 129, 129, 129);
}

// Mode 0 (shifting variant, luma offset 0, gain 1/8): a luma sample of 4 x Y = 400 needs the mean
// 8 x 400 = 3200 in every unit. The four fields are alike, so the 4-point transform leaves only
// field 0's slot 0 with entries: one per block at local 0 (positions 0, 8, 16, ...).
TEST(FlatGroup, GreyInMode0IsOneMeanPerBlockInSlot0) {
  EncoderOptions options;  // 4 pictures, 480 lines, mode 0, temporal mode 0
  const qmxenc::EncodedGroup group = qmxenc::EncodeGroup(Flat(options, 100, 128, 128), options);
  ASSERT_TRUE(group.ok()) << group.error;
  const qmxtest::ReadGroup read = qmxtest::ReadCodedGroup(group.bytes);
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.slots[0].positions.size(), 720u);
  for (int k = 0; k < 720; ++k) {
    ASSERT_EQ(read.slots[0].positions[k], 8 * k);
    ASSERT_EQ(read.slots[0].values[4 * k], 3200);
    ASSERT_EQ(read.slots[0].values[4 * k + 1] | read.slots[0].values[4 * k + 2] | read.slots[0].values[4 * k + 3], 0);
  }
  for (int j = 1; j < 36; ++j) EXPECT_EQ(read.slots[j].header, -1) << j;
  // Slot 0's bits: steps 1, then 8 (0 0 0 1 1 1); 3200 (twelve zeros, twelve bits) with run 1,
  // then with run 4 (the three zeros after each); the last three zeros as a 0 with run 3.
  const std::string mean = qmxtest::Zeros(12) + "110010000000";
  const std::string start = "1" "000111" "000111";
  EXPECT_EQ(qmxtest::ReadingOrder(std::vector<uint8_t>(group.bytes.begin() + 1344, group.bytes.end()), start.size()), start);
  const size_t bits = 1 + 719 * 6 + (24 + 1 + 1) + 719 * (24 + 1 + 4) + (30 + 1 + 3);
  EXPECT_EQ(group.bytes.size(), 1344 + ((bits + 7) / 8 + 1) + 35 + 64);
  const size_t valuesAt = 1344 * 8 + 1 + 719 * 6;
  std::string first;
  for (size_t i = 0; i < 26; ++i) first += ((group.bytes[(valuesAt + i) / 8] >> ((valuesAt + i) % 8)) & 1) ? '1' : '0';
  EXPECT_EQ(first, mean + "0" "1");
  // Y 100: (84 x 74) >> 6 = 97.
  ExpectEveryPixel(qmxtest::DecodeCodedGroup(group.bytes), 4, 97, 97, 97);
}

// Mode 2, 8 pictures, temporal mode 1 (no temporal transform, second quantisers, step 4): each
// field codes its own means. Luma 4 x 100 = 400: 16 (400 - 512) / 4 = -448. Cb 200: 2 x 200 =
// 400, 16 (400 - 256) / 4 = 576; Cr 60: 16 (120 - 256) / 4 = -544. Colour: y = 84 x 74 = 6216,
// cb = 72, cr = -68: B = (6216 + 9288) >> 6 = 242, G = (6216 + 1736) >> 6 = 124,
// R = (6216 - 6936) >> 6 < 0, so 0.
TEST(FlatGroup, ColourInMode2WithoutTemporalTransformCodesEveryField) {
  EncoderOptions options;
  options.pictures = 8;
  options.codingMode = 2;
  options.temporalMode = 1;
  options.first = qmxenc::BandQuantisers::Uniform(9);  // not used: no unit takes the 4-point transform
  const qmxenc::EncodedGroup group = qmxenc::EncodeGroup(Flat(options, 100, 200, 60), options);
  ASSERT_TRUE(group.ok()) << group.error;
  const qmxtest::ReadGroup read = qmxtest::ReadCodedGroup(group.bytes);
  ASSERT_EQ(read.error, "");
  const std::pair<int, int> means[] = {{0, -448}, {16, -544}, {24, 576}};
  for (int f = 0; f < 4; ++f) {
    for (auto [firstSlot, mean] : means) {
      const qmxtest::ReadSlot& slot = read.slots[firstSlot + f];
      ASSERT_EQ(slot.positions.size(), 720u) << firstSlot + f;
      for (int k = 0; k < 720; ++k) {
        ASSERT_EQ(slot.positions[k], 8 * k);
        ASSERT_EQ(slot.values[4 * k], mean) << firstSlot + f;
      }
    }
  }
  for (int j : {4, 8, 12, 20, 28, 32, 35}) EXPECT_EQ(read.slots[j].header, -1) << j;
  ExpectEveryPixel(qmxtest::DecodeCodedGroup(group.bytes), 8, 0, 124, 242);
}

}  // namespace
