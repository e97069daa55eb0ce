// Whole decodes of tiny hand-made groups whose pictures follow from the level offsets, the
// transform's gain, the luma synthesis and the colour equations: slots empty, one mean
// coefficient, one detail line, in each coding mode. Then malformed groups: each gives 0
// pictures without touching memory it must not, and the next group decodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core_test_support.h"

namespace {

// The greys of rows 0-7 of a picture whose unit 0 carries a mean coefficient and every other
// unit the same flat level, pixel by pixel from the left; the rest of the row is `rest`.
struct Corner {
  std::vector<int> greys;
  int rest;
};

void ExpectPicture(const TestBitmaps& bitmaps, int bitmap, int width, int height, const Corner& corner, int below,
                   const std::string& label) {
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      int grey = below;
      if (row < 8) grey = column < static_cast<int>(corner.greys.size()) ? corner.greys[column] : corner.rest;
      const BYTE* pixel = bitmaps.Pixel(bitmap, width, height, row, column);
      if (pixel[0] != grey || pixel[1] != grey || pixel[2] != grey) {
        ADD_FAILURE() << label << " bitmap " << bitmap << " row " << row << " column " << column << ": "
                      << int(pixel[0]) << "," << int(pixel[1]) << "," << int(pixel[2]) << " wanted " << grey;
        return;
      }
    }
  }
}

Corner Flat(int grey) { return {{}, grey}; }

// Coding mode 0 or 1 with one entry in slot 0 at position 0, its values (mean, 0, 0, 0):
// the mean's code, sign 0, run 1, then the 30-zero code for 0 with run 3.
BitString MeanEntry(const std::string& meanCode) {
  BitString bits;
  bits.Add("1").Add(meanCode).Add("0 1").Add(std::string(30, '0')).Add("0 001");
  return bits;
}

// Rows 0-7 of a mode-0/1 picture with 512 in unit 0's low band and 0 elsewhere: x = 256 for
// samples 0..14, 128 at 15, 0 after; Y = 128 to pixel 28, then 96, 64, 32, then 0.
const Corner kModeZeroCorner = {{129, 129, 129, 129, 129, 129, 129, 129, 129, 129, 129, 129, 129, 129, 129, 129,
                                 129, 129, 129, 129, 129, 129, 129, 129, 129, 129, 129, 129, 129, 92, 55, 18},
                                0};

// Mode 2 with 1024 in unit 0's low band and the level offset's 512 elsewhere: x = 512 to sample
// 14, 384 at 15, 256 after; the predictor's one-sided differences 128, 256, 128 at samples 14,
// 15, 16 add 16, 32, 16: pixels 28..33 show Y 264, 248, 208, 176, 136, 120.
const Corner kModeTwoCorner = {{255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 222, 185, 138, 120},
                               129};

}  // namespace

TEST(DecoderCoreGroups, EmptySlotsGiveTheLevelOffsetsGreys) {
  struct Case { const char* label; int codingMode; bool single; int count; int grey; } cases[] = {
      {"mode 0: luma 0, chroma 2048 / 8", 0, false, 4, 0},
      {"mode 1", 1, false, 4, 0},
      {"mode 2: luma 8192 / 16 = 512, Y 128", 2, false, 4, 129},
      {"mode 2 single picture", 2, true, 1, 129},
  };
  TestBitmaps bitmaps;
  for (const Case& c : cases) {
    TestGroup group;
    group.Word(0, 0, c.codingMode, c.single).Value(4, 0x11223344);
    for (int i = 0; i < 8; ++i) group.Value(20 + 16 * i, 0xA0 + i);
    bitmaps.Fill();
    const DecodeResult result = Decode(group.Bytes(), bitmaps);
    ASSERT_EQ(result.count, c.count) << c.label;
    for (int i = 0; i < c.count; ++i) {
      ExpectPicture(bitmaps, i, 720, 240, Flat(c.grey), c.grey, c.label);
      EXPECT_EQ(result.pictures[i].groupValue, 0x11223344u);
      EXPECT_EQ(result.pictures[i].pictureValue, 0xA0u + i);
      EXPECT_EQ(result.pictures[i].bitmap, bitmaps[i]);
      EXPECT_EQ(result.pictures[i].pixels, 720u * 240u);
    }
    for (int i = c.count; i < 8; ++i) EXPECT_TRUE(bitmaps.UntouchedFrom(i, 0)) << c.label;
  }
}

TEST(DecoderCoreGroups, AMeanCoefficientInEachCodingMode) {
  struct Case {
    const char* label;
    int codingMode;
    SHORT temporalMode;
    signed char quantiser;
    std::string meanCode;
    Corner corner;
    int below;
    bool everyField;
  } cases[] = {
      // 4096 / 8 = 512 after the gain; the 4-point transform copies field 0's mean to all four.
      {"mode 0", 0, 0, 0, "0000000000000 1000000000000", kModeZeroCorner, 0, true},
      {"mode 0 without temporal transform", 0, 1, 0, "0000000000000 1000000000000", kModeZeroCorner, 0, false},
      // 2048 at shift 1.
      {"mode 1", 1, 0, 1, "000000000000 100000000000", kModeZeroCorner, 0, true},
      // (2048 * 4 + 8192) / 16 = 1024.
      {"mode 2", 2, 0, 0, "000000000000 100000000000", kModeTwoCorner, 129, true},
  };
  TestBitmaps bitmaps;
  for (const Case& c : cases) {
    TestGroup group;
    group.Word(0, 0, c.codingMode).TemporalMode(c.temporalMode);
    if (c.codingMode == 0) {
      group.Slot(0, 0, static_cast<WORD>(c.quantiser));
    } else {
      group.AllQuantisers(c.quantiser, 0).Slot(0, 0, c.quantiser, 0);
    }
    group.Data(MeanEntry(c.meanCode));
    bitmaps.Fill();
    ASSERT_EQ(Decode(group.Bytes(), bitmaps).count, 4) << c.label;
    for (int i = 0; i < 4; ++i) {
      const bool carries = i == 0 || c.everyField;
      ExpectPicture(bitmaps, i, 720, 240, carries ? c.corner : Flat(c.below), c.below, c.label);
    }
  }
}

namespace {

// Coding mode 2 with one detail line: slot 28 (lines 0 and 2 of field 0's half-rows) carries
// entries at positions 0 and 1 with values (16, 0, 0, 0) and (0, 0, 0, -8), step 4.
std::vector<BYTE> DetailLineGroup() {
  BitString bits;
  for (int slot = 0; slot < 28; ++slot) {
    bits.EndSlot();
    if (slot + 1 == 12 || slot + 1 == 20) bits.SkipBytes(32);
  }
  bits.Add("1 1 | 00001111 0 1 | 000111 1 000000");
  TestGroup group;
  group.Word(0, 0, 2).AllQuantisers(0, 0).Slot(28, 1, 0, 0).Data(bits);
  return group.Bytes();
}

}  // namespace

TEST(DecoderCoreGroups, OneDetailLineChangesTheFirstRowOfTheFirstField) {
  TestBitmaps bitmaps;
  ASSERT_EQ(Decode(DetailLineGroup(), bitmaps).count, 4);
  // Pixel 0: (256 + 64) >> 1 = 160, pixel 1: 96, pixel 14: (256 - 32) >> 1 = 112, pixel 15: 144.
  const int greys[] = {166, 92, 129, 129, 129, 129, 129, 129, 129, 129, 129, 129, 129, 129, 111, 148};
  for (int column = 0; column < 720; ++column) {
    const int grey = column < 16 ? greys[column] : 129;
    ASSERT_EQ(*bitmaps.Pixel(0, 720, 240, 0, column), grey) << column;
    ASSERT_EQ(*bitmaps.Pixel(0, 720, 240, 1, column), 129) << column;
  }
  for (int i = 1; i < 4; ++i) ExpectPicture(bitmaps, i, 720, 240, Flat(129), 129, "other fields");

  // Every line twice (720 x 480 from a 4-picture group): rows 0 and 1 show the detail line.
  ASSERT_EQ(Decode(DetailLineGroup(), bitmaps, 0, 0, 0, 0).count, 4);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(*bitmaps.Pixel(0, 720, 480, row, 0), row < 2 ? 166 : 129) << row;
    EXPECT_EQ(*bitmaps.Pixel(0, 720, 480, row, 15), row < 2 ? 148 : 129) << row;
  }
  // A resampled output does not read the detail slots.
  ASSERT_EQ(Decode(DetailLineGroup(), bitmaps, 0, 0, 1, 0).count, 4);
  ExpectPicture(bitmaps, 0, 360, 240, Flat(129), 129, "resampled");
}

TEST(DecoderCoreGroups, SelectorAndSinglePictureRecordsCarryPictureValueZero) {
  TestGroup group;
  group.Word(2, 0, 0).Value(4, 7);
  for (int i = 0; i < 8; ++i) group.Value(20 + 16 * i, 100 + i);
  TestBitmaps bitmaps;
  DecodeResult result = Decode(group.Bytes(), bitmaps, 6);
  ASSERT_EQ(result.count, 1);
  EXPECT_EQ(result.pictures[0].pictureValue, 100u);
  EXPECT_EQ(result.pictures[0].bitmap, bitmaps[0]);
  EXPECT_EQ(result.pictures[0].pixels, 360u * 240u);
  result = Decode(group.Bytes(), bitmaps, 0);
  ASSERT_EQ(result.count, 8);
  EXPECT_EQ(result.pictures[7].pictureValue, 107u);
}

namespace {

struct Malformed {
  const char* label;
  std::function<std::vector<BYTE>()> group;
  int scale = 0;
  int sizeIndex = 0;
  int nativeSize = 1;
};

std::vector<BYTE> ModeZeroMean() {
  TestGroup group;
  group.Word(0, 0, 0).Slot(0, 0, 0).Data(MeanEntry("0000000000000 1000000000000"));
  return group.Bytes();
}

std::vector<BYTE> WithSlot(int codingMode, int slot, SHORT countMinusOne, signed char first, signed char second,
                           const std::string& bits = "") {
  BitString data;
  data.Add(bits);
  TestGroup group;
  group.Word(0, 0, codingMode).Slot(slot, countMinusOne, first, second).Data(data);
  return group.Bytes();
}

}  // namespace

TEST(DecoderCoreGroups, MalformedGroupsGiveNoPicturesAndTheNextGroupDecodes) {
  const std::string max = MagnitudeCode(32767);
  const Malformed cases[] = {
      {"shorter than the mode-0 header area", [] { auto g = ModeZeroMean(); g.resize(1343); return g; }},
      {"a mode-1 group shorter than its block flags",
       [] { TestGroup t; t.Word(0, 0, 1); auto g = t.Bytes(); g.resize(1471); return g; }},
      {"a slot header of -2", [] { return WithSlot(0, 7, -2, 0, 0); }},
      {"a slot header of 13,828", [] { return WithSlot(0, 35, 13828, 0, 0); }},
      {"a mode-2 quantiser of 24", [] { return WithSlot(2, 3, -1, 24, 0); }},
      {"runs that miss four values", [] { return WithSlot(0, 0, 0, 0, 0, "1 | 101 101 101"); }},
      {"runs past four values", [] { return WithSlot(0, 0, 0, 0, 0, "1 | 101 101 101 1 0 01"); }},
      {"a code past the end", [] { auto g = ModeZeroMean(); g.resize(g.size() - 1); return g; }},
      {"wrapping positions", [max] { return WithSlot(0, 0, 2, 0, 0, max + max + "011"); }},
      {"a size of the other line standard", ModeZeroMean, 0, 4, 0},
      {"a scale the size refuses", ModeZeroMean, 1, 0, 0},
      {"scale 3", ModeZeroMean, 3, 0, 1},
  };
  TestBitmaps bitmaps;
  for (const Malformed& c : cases) {
    bitmaps.Fill();
    EXPECT_EQ(Decode(c.group(), bitmaps, 0, c.scale, c.sizeIndex, c.nativeSize).count, 0) << c.label;
    bitmaps.Fill();
    ASSERT_EQ(Decode(ModeZeroMean(), bitmaps).count, 4) << "after " << c.label;
    ExpectPicture(bitmaps, 0, 720, 240, kModeZeroCorner, 0, std::string("after ") + c.label);
  }
  // Missing arguments.
  const std::vector<BYTE> group = ModeZeroMean();
  DecoderCorePicture pictures[8];
  EXPECT_EQ(DecoderCoreDecode(0, nullptr, 2000, bitmaps.Buffers(), 0, 0, 0, pictures, 1), 0);
  EXPECT_EQ(DecoderCoreDecode(0, group.data(), static_cast<DWORD>(group.size()), nullptr, 0, 0, 0, pictures, 1), 0);
  EXPECT_EQ(DecoderCoreDecode(0, group.data(), static_cast<DWORD>(group.size()), bitmaps.Buffers(), 0, 0, 0, nullptr, 1), 0);
}

TEST(DecoderCoreGroups, RandomGroupsNeverWriteOutsideTheirPictures) {
  std::mt19937 random(1813);
  TestBitmaps bitmaps;
  int decoded = 0;
  for (int round = 0; round < 24; ++round) {
    const std::vector<BYTE> group = RandomGroup(random);
    bitmaps.Fill();
    const int nativeSize = static_cast<int>(random() % 2);
    const DecodeResult result = Decode(group, bitmaps, static_cast<int>(random() % 10),
                                       static_cast<int>(random() % 3), static_cast<int>(random() % 8), nativeSize);
    ASSERT_GE(result.count, 0);
    ASSERT_LE(result.count, 8);
    decoded += result.count > 0;
    for (int i = 0; i < 8; ++i) {
      DecoderCoreBitmapInfo info = {};
      const DWORD end = i < result.count && DecoderCoreReadBitmapInfo(bitmaps[i], kDecoderCoreBitmapBytes, &info)
                            ? info.bitmapSize
                            : (bitmaps[i][0] == kCanary ? 0 : 54);
      EXPECT_TRUE(bitmaps.UntouchedFrom(i, end)) << "round " << round << " bitmap " << i;
    }
  }
  EXPECT_GE(decoded, 8);  // the random sizes refuse some calls; most decode
}

TEST(DecoderCoreGroups, DecodesFromSeveralThreadsRunOneAfterAnotherUnderTheCoresLock) {
  // Two threads decode different groups into their own bitmaps; the context they share is held
  // by one decode at a time, so each keeps getting its own pictures.
  auto decodeRepeatedly = [](std::vector<BYTE> group, int grey, int* wrong) {
    TestBitmaps bitmaps;
    for (int round = 0; round < 3; ++round) {
      bitmaps.Fill();
      if (Decode(group, bitmaps).count != 4) ++*wrong;
      for (int row = 0; row < 240; row += 17)
        for (int column = 0; column < 720; column += 31)
          if (*bitmaps.Pixel(3, 720, 240, row, column) != grey) ++*wrong;
    }
  };
  TestGroup grey;
  grey.Word(0, 0, 2);
  TestGroup black;
  black.Word(0, 0, 0);
  int wrongGrey = 0;
  int wrongBlack = 0;
  std::thread first(decodeRepeatedly, grey.Bytes(), 129, &wrongGrey);
  std::thread second(decodeRepeatedly, black.Bytes(), 0, &wrongBlack);
  first.join();
  second.join();
  EXPECT_EQ(wrongGrey, 0);
  EXPECT_EQ(wrongBlack, 0);
}
