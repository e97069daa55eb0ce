// The encoder's options: what each one changes in the group, and that the tests' decoder still
// makes the same or close pictures of it.
#include <gtest/gtest.h>

#include "group_reader.h"
#include "qmxenc/encoder.h"
#include "test_pictures.h"

namespace {

using qmxenc::BlockFlagPolicy;
using qmxenc::EncoderOptions;

EncoderOptions Options(int pictures, int mode, int16_t temporal) {
  EncoderOptions options;
  options.pictures = pictures;
  options.codingMode = mode;
  options.temporalMode = temporal;
  return options;
}

std::vector<qmxtest::RgbPicture> Decode(const qmxenc::EncodedGroup& group) {
  EXPECT_TRUE(group.ok()) << group.error;
  return qmxtest::DecodeCodedGroup(group.bytes);
}

bool SamePictures(const std::vector<qmxtest::RgbPicture>& a, const std::vector<qmxtest::RgbPicture>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].rgb != b[i].rgb) return false;
  }
  return true;
}

TEST(EncoderOptions, RefusesWhatTheDecoderWouldNotTake) {
  const std::vector<qmxenc::Picture> four(4, qmxtest::FlatYCbCr(720, 240, 90, 128, 128));
  struct Case {
    const char* what;
    EncoderOptions options;
    std::vector<qmxenc::Picture> pictures;
  };
  std::vector<Case> cases;
  auto add = [&](const char* what, auto change, std::vector<qmxenc::Picture> pictures) {
    EncoderOptions options = Options(4, 2, 0);
    change(options);
    cases.push_back({what, options, std::move(pictures)});
  };
  add("3 pictures", [](EncoderOptions& o) { o.pictures = 3; }, four);
  add("coding mode 3", [](EncoderOptions& o) { o.codingMode = 3; }, four);
  add("mode-2 quantiser 24", [](EncoderOptions& o) { o.second.crHigh = 24; }, four);
  add("mode-2 quantiser -1", [](EncoderOptions& o) { o.first.lumaLow = -1; }, four);
  add("mode-1 quantiser 128", [](EncoderOptions& o) { o.codingMode = 1; o.first.cb = 128; }, four);
  add("mode-0 quantiser 65536", [](EncoderOptions& o) { o.codingMode = 0; o.first.detail = 65536; }, four);
  add("three pictures given", [](EncoderOptions&) {}, {four.begin(), four.begin() + 3});
  add("720 x 480 for 4 pictures", [](EncoderOptions&) {},
      std::vector<qmxenc::Picture>(4, qmxtest::FlatYCbCr(720, 480, 90, 128, 128)));
  qmxenc::Picture cut = four[0];
  cut.pixels.resize(100);
  add("pixels cut short", [](EncoderOptions&) {}, {cut, cut, cut, cut});
  for (const Case& c : cases) {
    const qmxenc::EncodedGroup group = qmxenc::EncodeGroup(c.pictures, c.options);
    EXPECT_FALSE(group.ok()) << c.what;
    EXPECT_TRUE(group.bytes.empty()) << c.what;
  }
  EncoderOptions mode1 = Options(4, 1, 0);
  mode1.first.lumaLow = -128;  // a signed byte: the band decodes to zero, but the header holds it
  EXPECT_TRUE(qmxenc::EncodeGroup(four, mode1).ok());
}

// Each band's quantiser sits in the headers of its slots: the 16-bit field in mode 0, the
// first and second byte in modes 1 and 2 (slots 12-15 repeat 8-11's, which the decoder uses
// for the whole luma high band).
TEST(EncoderOptions, BandQuantisersFillTheirSlotHeaders) {
  const std::vector<qmxenc::Picture> four(4, qmxtest::FlatYCbCr(720, 240, 90, 128, 128));
  const qmxenc::BandQuantisers first{1, 2, 3, 4, 5, 6, 7}, second{8, 9, 10, 11, 12, 13, 14};
  const int bandOfSlotGroup[9] = {0, 1, 2, 2, 3, 4, 5, 6, 6};
  auto band = [](const qmxenc::BandQuantisers& q, int b) {
    const int values[7] = {q.lumaLow, q.lumaVertical, q.lumaHigh, q.crLow, q.crHigh, q.cb, q.detail};
    return values[b];
  };
  for (int mode : {0, 1, 2}) {
    EncoderOptions options = Options(4, mode, 0);
    options.first = first;
    options.second = second;
    const qmxenc::EncodedGroup group = qmxenc::EncodeGroup(four, options);
    ASSERT_TRUE(group.ok()) << group.error;
    for (int j = 0; j < 36; ++j) {
      const size_t at = 204 + 32 * j + 2;
      const int b = bandOfSlotGroup[j / 4];
      if (mode == 0) {
        EXPECT_EQ(group.bytes[at] | group.bytes[at + 1] << 8, band(first, b)) << "slot " << j;
      } else {
        EXPECT_EQ(group.bytes[at], band(first, b)) << "mode " << mode << " slot " << j;
        EXPECT_EQ(group.bytes[at + 1], band(second, b)) << "mode " << mode << " slot " << j;
      }
    }
  }
}

// The length-0 code and the long form only change how the same values are written.
TEST(EncoderOptions, CodeChoicesChangeTheBytesNotThePictures) {
  const EncoderOptions base = Options(4, 2, 2);
  const std::vector<qmxenc::Picture> inputs = qmxtest::InputsFor(base, "testsrc2");
  const qmxenc::EncodedGroup shortest = qmxenc::EncodeGroup(inputs, base);
  EncoderOptions plain = base;
  plain.zeroLengthRow = false;
  EncoderOptions longForms = base;
  longForms.longFormPeriod = 3;
  const qmxenc::EncodedGroup withoutZeroLength = qmxenc::EncodeGroup(inputs, plain);
  const qmxenc::EncodedGroup withLongForms = qmxenc::EncodeGroup(inputs, longForms);
  EXPECT_GT(shortest.stats.zeroLengthCodes, 0);
  EXPECT_EQ(withoutZeroLength.stats.zeroLengthCodes, 0);
  EXPECT_GT(withLongForms.stats.longFormCodes, 0);
  EXPECT_GT(withoutZeroLength.bytes.size(), shortest.bytes.size());
  EXPECT_GT(withLongForms.bytes.size(), shortest.bytes.size());
  const std::vector<qmxtest::RgbPicture> reference = Decode(shortest);
  EXPECT_TRUE(SamePictures(Decode(withoutZeroLength), reference));
  EXPECT_TRUE(SamePictures(Decode(withLongForms), reference));
}

// The fixed flag patterns are written as they are; where the decoder reads them they choose
// each unit's transform, elsewhere they change nothing.
TEST(EncoderOptions, BlockFlagPatterns) {
  EncoderOptions options = Options(2, 1, 2);
  const std::vector<qmxenc::Picture> inputs = qmxtest::InputsFor(options, "testsrc2");
  for (BlockFlagPolicy policy : {BlockFlagPolicy::AllSet, BlockFlagPolicy::Alternate}) {
    options.blockFlags = policy;
    const qmxenc::EncodedGroup group = qmxenc::EncodeGroup(inputs, options);
    ASSERT_TRUE(group.ok()) << group.error;
    for (int k = 0; k < 1024; ++k) {
      const bool set = (group.bytes[1344 + k / 8] >> (k % 8)) & 1;
      const bool expected = k < 720 && (policy == BlockFlagPolicy::AllSet || k % 2 == 1);
      ASSERT_EQ(set, expected) << "block " << k;
    }
    const int pairwise = policy == BlockFlagPolicy::AllSet ? 720 : 360;
    EXPECT_EQ(group.stats.unitsPairwise, 3 * pairwise);
    EXPECT_EQ(group.stats.unitsFourPoint, 3 * (720 - pairwise));
    const std::vector<qmxtest::RgbPicture> decoded = Decode(group);
    for (size_t i = 0; i < inputs.size(); ++i) EXPECT_GT(qmxtest::PsnrRgb(inputs[i], decoded[i]), 27);
  }
  options.temporalMode = 0;  // flags written but not read
  options.blockFlags = BlockFlagPolicy::AllSet;
  const qmxenc::EncodedGroup ignored = qmxenc::EncodeGroup(inputs, options);
  options.blockFlags = BlockFlagPolicy::AllClear;
  const qmxenc::EncodedGroup clear = qmxenc::EncodeGroup(inputs, options);
  ASSERT_EQ(ignored.bytes.size(), clear.bytes.size());
  EXPECT_EQ(ignored.stats.unitsFourPoint, 3 * 720);
  for (size_t i = 0; i < clear.bytes.size(); ++i) {
    if (i < 1344 || i >= 1344 + 90) {
      ASSERT_EQ(ignored.bytes[i], clear.bytes[i]) << "byte " << i;
    }
  }
  EXPECT_TRUE(SamePictures(Decode(ignored), Decode(clear)));
}

// Size code 3 reads as 8 pictures, coding mode 3 as mode 2.
TEST(EncoderOptions, GroupWordExtrasReadAsTheirTwins) {
  EncoderOptions options = Options(8, 2, 0);
  const std::vector<qmxenc::Picture> inputs = qmxtest::InputsFor(options, "smptebars");
  const qmxenc::EncodedGroup plain = qmxenc::EncodeGroup(inputs, options);
  options.groupWordExtra = 0x0001 | 0x0800;
  const qmxenc::EncodedGroup twin = qmxenc::EncodeGroup(inputs, options);
  ASSERT_TRUE(twin.ok());
  EXPECT_EQ(twin.bytes[0], 0x03);
  EXPECT_EQ(twin.bytes[1], 0x18);
  EXPECT_TRUE(std::equal(plain.bytes.begin() + 4, plain.bytes.end(), twin.bytes.begin() + 4));
  EXPECT_TRUE(SamePictures(Decode(twin), Decode(plain)));
}

TEST(EncoderOptions, CoarserQuantisersAndTheByteLimit) {
  EncoderOptions options = Options(4, 1, 2);
  const std::vector<qmxenc::Picture> inputs = qmxtest::InputsFor(options, "testsrc2");
  size_t previousBytes = SIZE_MAX;
  double previousPsnr = 99;
  for (int q : {0, 2, 4, 6}) {
    options.first = qmxenc::BandQuantisers::Uniform(q);
    options.second = qmxenc::BandQuantisers::Uniform(q + 1);
    const qmxenc::EncodedGroup group = qmxenc::EncodeGroup(inputs, options);
    const double psnr = qmxtest::PsnrLuma(inputs[0], Decode(group)[0]);
    EXPECT_LT(group.bytes.size(), previousBytes) << "quantiser " << q;
    EXPECT_LT(psnr, previousPsnr) << "quantiser " << q;
    EXPECT_GT(psnr, 24) << "quantiser " << q;
    previousBytes = group.bytes.size();
    previousPsnr = psnr;
  }
  options.first = options.second = qmxenc::BandQuantisers::Uniform(0);
  options.maxGroupBytes = 40000;
  const qmxenc::EncodedGroup limited = qmxenc::EncodeGroup(inputs, options);
  ASSERT_TRUE(limited.ok()) << limited.error;
  EXPECT_LE(limited.bytes.size(), 40000u);
  EXPECT_GT(limited.stats.quantiserRaise, 0);
  EXPECT_GT(qmxtest::PsnrLuma(inputs[0], Decode(limited)[0]), 22);
  options.maxGroupBytes = 1560;  // the header area, 36 empty slots and the skips take 1,572
  EXPECT_FALSE(qmxenc::EncodeGroup(inputs, options).ok());
}

// Detail slots over the cap go to coarser steps until their entries fit.
TEST(EncoderOptions, DetailEntryCapCoarsensTheDetailStep) {
  EncoderOptions options = Options(4, 2, 0);
  const std::vector<qmxenc::Picture> inputs = qmxtest::InputsFor(options, "testsrc2");
  const qmxenc::EncodedGroup full = qmxenc::EncodeGroup(inputs, options);
  options.detailEntryCap = 400;
  const qmxenc::EncodedGroup capped = qmxenc::EncodeGroup(inputs, options);
  ASSERT_TRUE(capped.ok());
  const qmxtest::ReadGroup read = qmxtest::ReadCodedGroup(capped.bytes);
  ASSERT_EQ(read.error, "");
  for (int j = 28; j < 36; ++j) {
    ASSERT_GT(full.stats.slotEntries[j], 400) << "slot " << j;
    EXPECT_LE(read.slots[j].header + 1, 400) << "slot " << j;
    EXPECT_GT(read.slots[j].second, 0) << "slot " << j;
    EXPECT_EQ(read.slots[j].second, capped.stats.slotQuantiserSecond[j]);
  }
  const double fullPsnr = qmxtest::PsnrLuma(inputs[0], Decode(full)[0]);
  const double cappedPsnr = qmxtest::PsnrLuma(inputs[0], Decode(capped)[0]);
  EXPECT_LT(cappedPsnr, fullPsnr);
  EXPECT_GT(cappedPsnr, 36);  // still above what modes 0 and 1 reach
}

// A saturated yellow beside a saturated blue: the colour difference overshoots below zero at
// the edge, which mode 2's unsigned halving would show as a huge value (a yellow pixel turned
// magenta: 510 levels off over the three channels). The encoder raises those units' colour
// means instead; what is left is the blur of colour at a quarter of the resolution.
TEST(EncoderOptions, SaturatedColourEdgeKeepsItsColoursInMode2) {
  const EncoderOptions options = Options(8, 2, 1);
  for (int edgeAt : {172, 176, 177}) {
    qmxenc::Picture edge{360, 240, qmxenc::PixelFormat::Rgb24, std::vector<uint8_t>(360 * 240 * 3)};
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 360; ++x) {
        uint8_t* p = &edge.pixels[(y * 360 + x) * 3];
        const bool yellow = x < edgeAt;
        p[0] = yellow ? 253 : 0;
        p[1] = yellow ? 253 : 0;
        p[2] = yellow ? 0 : 254;
      }
    }
    const std::vector<qmxenc::Picture> inputs(8, edge);
    const qmxenc::EncodedGroup group = qmxenc::EncodeGroup(inputs, options);
    EXPECT_GT(group.stats.liftedChromaUnits, 0) << "edge at " << edgeAt;
    const std::vector<qmxtest::RgbPicture> decoded = Decode(group);
    ASSERT_EQ(decoded.size(), 8u);
    for (const qmxtest::RgbPicture& picture : decoded) {
      for (size_t i = 0; i < picture.rgb.size(); i += 3) {
        int off = 0;
        for (int c = 0; c < 3; ++c) off += std::abs(picture.rgb[i + c] - edge.pixels[i + c]);
        ASSERT_LE(off, 300) << "edge at " << edgeAt << ", pixel " << i / 3 % 360 << " of row " << i / 3 / 360;
      }
    }
  }
}

}  // namespace
