// Every kind of group (size, line standard, coding mode, temporal mode, single-picture flag)
// made from ffmpeg's pictures: laid out as the format says, read whole by the tests' reader,
// and decoded by the tests' decoder close to the pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "group_reader.h"
#include "qmxenc/encoder.h"
#include "test_pictures.h"

namespace {

using qmxenc::EncoderOptions;
using qmxenc::LineStandard;

struct Kind {
  int pictures;
  LineStandard standard;
  int mode;
  int16_t temporal;
  bool single;
};

std::string Name(const Kind& k) {
  char text[64];
  std::snprintf(text, sizeof text, "Pictures%d_Lines%s_Mode%d_Temporal%d%s", k.pictures,
                k.standard == LineStandard::Lines480 ? "480" : "576", k.mode, k.temporal, k.single ? "_Single" : "");
  return text;
}

std::vector<Kind> AllKinds() {
  std::vector<Kind> kinds;
  for (int pictures : {2, 4, 8})
    for (LineStandard standard : {LineStandard::Lines480, LineStandard::Lines576})
      for (int mode : {0, 1, 2})
        for (int16_t temporal : {0, 1, 2})
          for (bool single : {false, true}) kinds.push_back({pictures, standard, mode, temporal, single});
  return kinds;
}

EncoderOptions OptionsFor(const Kind& k) {
  return qmxtest::KindOptions(k.pictures, k.standard, k.mode, k.temporal, k.single);
}

uint32_t U32(const std::vector<uint8_t>& g, size_t at) {
  return g[at] | g[at + 1] << 8 | g[at + 2] << 16 | static_cast<uint32_t>(g[at + 3]) << 24;
}

// The header area: the named fields hold what the options say and every other byte is 0; the
// slot data reads to the last byte; slots hold only what their kind allows.
void ExpectLaidOut(const std::vector<uint8_t>& g, const EncoderOptions& o) {
  const uint32_t sizeCode = o.pictures == 2 ? 1 : o.pictures == 4 ? 0 : 2;
  EXPECT_EQ(U32(g, 0), sizeCode | (o.standard == LineStandard::Lines576 ? 4u : 0u) |
                           static_cast<uint32_t>(o.codingMode) << 11 | (o.singlePicture ? 0x80000000u : 0u));
  EXPECT_EQ(U32(g, 4), 0x12345678u);
  std::set<size_t> named = {0, 1, 2, 3, 4, 5, 6, 7, 172, 173};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(U32(g, 20 + 16 * i), 0xA0B0C000u + i);
    for (size_t b = 0; b < 4; ++b) named.insert(20 + 16 * i + b);
  }
  EXPECT_EQ(static_cast<int16_t>(g[172] | g[173] << 8), o.temporalMode);
  for (int j = 0; j < 36; ++j) {
    for (size_t b = 0; b < 4; ++b) named.insert(204 + 32 * j + b);
  }
  const size_t headerEnd = o.codingMode == 0 ? 1344 : 1472;
  for (size_t at = 0; at < 1344; ++at) {
    if (!named.count(at)) {
      ASSERT_EQ(g[at], 0) << "header byte " << at;
    }
  }

  const qmxtest::ReadGroup r = qmxtest::ReadCodedGroup(g);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.end, g.size()) << "the slot data ends where the group ends";
  EXPECT_EQ(r.slots[r.order.front()].startByte, headerEnd);
  const int lines = o.standard == LineStandard::Lines480 ? 240 : 288;
  const int blocks = lines / 8 * 24;
  const std::set<int> fieldZero = {0, 16, 24, 8, 20, 4, 12, 28, 32};
  for (int j = 0; j < 36; ++j) {
    const qmxtest::ReadSlot& slot = r.slots[j];
    if (o.singlePicture && !fieldZero.count(j)) {
      EXPECT_EQ(slot.header, -1) << "slot " << j << " lies outside field 0";
    }
    if (j >= 28 && o.codingMode != 2) {
      EXPECT_EQ(slot.header, -1) << "detail slot " << j << " outside mode 2";
    }
    const int positions = j >= 28 ? lines / 2 * 96 : blocks * 8;
    if (!slot.positions.empty()) {
      EXPECT_LT(slot.positions.back(), positions) << "slot " << j;
    }
    if (j >= 28) {
      EXPECT_LE(slot.header + 1, 4983) << "detail slot " << j;
      EXPECT_NE(slot.header + 1, 1) << "a detail slot of one entry is never used";
    }
  }
  if (o.codingMode != 0) {
    for (int k = blocks; k < 1024; ++k) ASSERT_EQ((r.flags[k / 8] >> (k % 8)) & 1, 0) << "flag of block " << k;
    const bool flagsRead = !o.singlePicture && o.temporalMode != 0 && o.temporalMode != 1;
    for (uint8_t flags : r.flags) {
      if (!flagsRead) {
        ASSERT_EQ(flags, 0) << "adaptive flags are written only where read";
      }
    }
  }
}

// What each kind keeps of ffmpeg's moving test pattern at the finest quantisers: the format
// shows luma at half the horizontal resolution in modes 0 and 1 (mode 2 codes the rest as
// detail lines) and colour at a quarter, which bounds the RGB figure.
struct Floor {
  double rgb, luma;
};
Floor FloorOf(const Kind& k) {
  const bool narrow = k.pictures == 8;  // 360-pixel pictures: more detail per sample
  if (k.mode == 2) return narrow ? Floor{24, 43} : Floor{27.5, 45};
  return narrow ? Floor{23.5, 30.5} : Floor{27, 35};
}

class EveryKind : public testing::TestWithParam<Kind> {};

TEST_P(EveryKind, LaidOutAndDecodedCloseToThePictures) {
  const Kind& kind = GetParam();
  const EncoderOptions options = OptionsFor(kind);
  const std::vector<qmxenc::Picture> inputs = qmxtest::InputsFor(options, "testsrc2");
  const qmxenc::EncodedGroup group = qmxenc::EncodeGroup(inputs, options);
  ASSERT_TRUE(group.ok()) << group.error;
  ExpectLaidOut(group.bytes, options);

  const std::vector<qmxtest::RgbPicture> decoded = qmxtest::DecodeCodedGroup(group.bytes);
  ASSERT_EQ(decoded.size(), inputs.size());
  const Floor floor = FloorOf(kind);
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (kind.single && kind.pictures == 2) {
      // Only field 0 (the even rows) is coded; the odd rows come from empty slots: the level
      // offsets alone, luma 0 (black) in modes 0 and 1, Y 128 (grey 129) in mode 2.
      EXPECT_GT(qmxtest::PsnrRgb(inputs[i], decoded[i], 0, 2), floor.rgb);
      const uint8_t grey = kind.mode == 2 ? 129 : 0;
      for (int y = 1; y < decoded[i].height; y += 2) {
        for (int x = 0; x < decoded[i].width * 3; ++x) ASSERT_EQ(decoded[i].rgb[(y * decoded[i].width) * 3 + x], grey);
      }
      continue;
    }
    EXPECT_GT(qmxtest::PsnrRgb(inputs[i], decoded[i]), floor.rgb) << "picture " << i;
    EXPECT_GT(qmxtest::PsnrLuma(inputs[i], decoded[i]), floor.luma) << "picture " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Groups, EveryKind, testing::ValuesIn(AllKinds()),
                         [](const testing::TestParamInfo<Kind>& info) { return Name(info.param); });

// The still colour bars, where the temporal transforms find nothing to code beyond field 0.
class StillBars : public testing::TestWithParam<Kind> {};

TEST_P(StillBars, DecodeCloseToThePictures) {
  const Kind& kind = GetParam();
  const EncoderOptions options = OptionsFor(kind);
  const std::vector<qmxenc::Picture> inputs = qmxtest::InputsFor(options, "smptebars");
  const qmxenc::EncodedGroup group = qmxenc::EncodeGroup(inputs, options);
  ASSERT_TRUE(group.ok()) << group.error;
  const std::vector<qmxtest::RgbPicture> decoded = qmxtest::DecodeCodedGroup(group.bytes);
  ASSERT_EQ(decoded.size(), inputs.size());
  const bool narrow = kind.pictures == 8;
  for (size_t i = 0; i < inputs.size(); ++i) {
    EXPECT_GT(qmxtest::PsnrRgb(inputs[i], decoded[i]), narrow ? 28 : 31) << "picture " << i;
    EXPECT_GT(qmxtest::PsnrLuma(inputs[i], decoded[i]), kind.mode == 2 ? (narrow ? 45 : 48) : (narrow ? 35.5 : 38.5));
  }
  // Modes 1 and 2: adaptive block flags pick the 4-point transform for the still units, so the
  // group is no larger than with temporal mode 0 (mode 0 has no flags: its temporal mode 2 codes
  // every field alone).
  if (kind.mode != 0) {
    EncoderOptions fourPoint = options;
    fourPoint.temporalMode = 0;
    EXPECT_LE(group.bytes.size(), qmxenc::EncodeGroup(inputs, fourPoint).bytes.size());
  }
}

std::vector<Kind> BarKinds() {
  std::vector<Kind> kinds;
  for (int pictures : {2, 4, 8})
    for (int mode : {0, 1, 2}) kinds.push_back({pictures, LineStandard::Lines576, mode, 2, false});
  return kinds;
}

INSTANTIATE_TEST_SUITE_P(Groups, StillBars, testing::ValuesIn(BarKinds()),
                         [](const testing::TestParamInfo<Kind>& info) { return Name(info.param); });

}  // namespace
