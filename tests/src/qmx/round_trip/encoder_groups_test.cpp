// The test-side encoder's groups of ffmpeg pictures through the module's decoder core, in every
// kind the encoder makes (group size, line standard, coding mode, temporal mode, single-picture
// flag): the core's pictures equal the encoder side's own reference decoding bit for bit and
// lie close to the input pictures; in coding modes 0 and 1 every requested size is made of the
// native picture's kept lines and pixels; a selected picture is its picture of the full decode;
// the SIMD kernels give the scalar kernels' bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core_pictures.h"
#include "group_reader.h"
#include "qmx/core/core_kernels.h"
#include "qmxenc/encoder.h"
#include "test_pictures.h"

namespace {

using qmxcheck::CoreCall;
using qmxcheck::CoreOutput;
using qmxcheck::DecodeWithCore;
using qmxenc::EncoderOptions;
using qmxenc::LineStandard;

struct Kind {
  int pictures;
  LineStandard standard;
  int mode;
  int16_t temporal;
  bool single;
  const char* pattern;
};

std::string Name(const Kind& k) {
  char text[96];
  std::snprintf(text, sizeof text, "%s_Pictures%d_Lines%s_Mode%d_Temporal%d%s", k.pattern, k.pictures,
                k.standard == LineStandard::Lines480 ? "480" : "576", k.mode, k.temporal, k.single ? "_Single" : "");
  return text;
}

EncoderOptions OptionsFor(const Kind& k) {
  return qmxtest::KindOptions(k.pictures, k.standard, k.mode, k.temporal, k.single);
}

// The encoder's own floors for its reading of these groups (its round-trip tests): the format
// keeps luma at half the horizontal resolution in modes 0 and 1 and colour at a quarter.
struct Floor {
  double rgb, luma;
};
Floor FloorOf(const Kind& k) {
  const bool narrow = k.pictures == 8;
  if (std::string(k.pattern) == "smptebars") {
    return {narrow ? 28.0 : 31.0, k.mode == 2 ? (narrow ? 45.0 : 48.0) : (narrow ? 35.5 : 38.5)};
  }
  if (k.mode == 2) return narrow ? Floor{24, 43} : Floor{27.5, 45};
  return narrow ? Floor{23.5, 30.5} : Floor{27, 35};
}

void ExpectSame(const qmxtest::RgbPicture& actual, const qmxtest::RgbPicture& expected, const std::string& what) {
  std::string where;
  EXPECT_TRUE(qmxcheck::SamePicture(actual, expected, &where)) << what << ": " << where;
}

// One encoding per kind (the encoder is the slow part), four checks on it.
class EveryKind : public testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    kind_ = GetParam();
    options_ = OptionsFor(kind_);
    inputs_ = qmxtest::InputsFor(options_, kind_.pattern);
    const qmxenc::EncodedGroup encoded = qmxenc::EncodeGroup(inputs_, options_);
    ASSERT_TRUE(encoded.ok()) << encoded.error;
    group_ = encoded.bytes;
  }
  void CoreEqualsTheEncoderSideReadingAndTheInputs();
  void RequestedSizesKeepTheNativeLinesAndPixels();
  void ASelectedPictureIsItsPictureOfTheFullDecode();
  void SimdKernelsGiveTheScalarKernelsBytes();

  Kind kind_{};
  EncoderOptions options_;
  std::vector<qmxenc::Picture> inputs_;
  std::vector<uint8_t> group_;
};

TEST_P(EveryKind, DecodesAsTheEncoderSideReadsIt) {
  {
    SCOPED_TRACE("full decode against the reference reading and the inputs");
    CoreEqualsTheEncoderSideReadingAndTheInputs();
  }
  {
    SCOPED_TRACE("requested sizes");
    RequestedSizesKeepTheNativeLinesAndPixels();
  }
  {
    SCOPED_TRACE("selectors");
    ASelectedPictureIsItsPictureOfTheFullDecode();
  }
  {
    SCOPED_TRACE("SIMD and scalar kernels");
    SimdKernelsGiveTheScalarKernelsBytes();
  }
}

void EveryKind::CoreEqualsTheEncoderSideReadingAndTheInputs() {
  const CoreOutput core = DecodeWithCore(group_, CoreCall{});
  const std::vector<qmxtest::RgbPicture> reference = qmxtest::DecodeCodedGroup(group_);
  ASSERT_EQ(core.count, static_cast<int>(inputs_.size()));
  ASSERT_EQ(reference.size(), inputs_.size());
  EXPECT_FALSE(core.wroteOutside);
  for (int i = 0; i < core.count; ++i) {
    ExpectSame(core.pictures[i], reference[i], "picture " + std::to_string(i));
    EXPECT_EQ(core.records[i].groupValue, 0x12345678u);
    EXPECT_EQ(core.records[i].pictureValue, kind_.single ? 0xA0B0C000u : 0xA0B0C000u + i);
    const Floor floor = FloorOf(kind_);
    if (kind_.single && kind_.pictures == 2) {
      // Field 0 alone is coded: the even rows.
      EXPECT_GT(qmxtest::PsnrRgb(inputs_[i], core.pictures[i], 0, 2), floor.rgb);
      continue;
    }
    EXPECT_GT(qmxtest::PsnrRgb(inputs_[i], core.pictures[i]), floor.rgb) << "picture " << i;
    EXPECT_GT(qmxtest::PsnrLuma(inputs_[i], core.pictures[i]), floor.luma) << "picture " << i;
  }
}

void EveryKind::RequestedSizesKeepTheNativeLinesAndPixels() {
  const CoreOutput native = DecodeWithCore(group_, CoreCall{});
  ASSERT_GT(native.count, 0);
  const int base = kind_.standard == LineStandard::Lines576 ? 4 : 0;
  static const int kHeights480[4] = {480, 240, 120, 160}, kHeights576[4] = {576, 288, 144, 192};
  static const int kWidths[4] = {720, 360, 180, 240};
  for (int index = 0; index < 4; ++index) {
    const CoreOutput sized = DecodeWithCore(group_, CoreCall{0, 0, base + index, 0});
    ASSERT_EQ(sized.count, native.count) << "size index " << base + index;
    EXPECT_FALSE(sized.wroteOutside);
    for (int i = 0; i < sized.count; ++i) {
      const qmxtest::RgbPicture& picture = sized.pictures[i];
      EXPECT_EQ(picture.width, kWidths[index]);
      EXPECT_EQ(picture.height, base ? kHeights576[index] : kHeights480[index]);
      // Mode 2 codes its finest luma as detail lines, read only when every line and pixel is
      // kept: its smaller sizes come from the predictor alone.
      if (kind_.mode == 2 && index != 0) continue;
      ExpectSame(picture, qmxcheck::ResampledFromNative(native.pictures[i], kind_.pictures, index),
                 "size index " + std::to_string(base + index) + " picture " + std::to_string(i));
    }
  }
  // A size of the other line standard is refused.
  EXPECT_EQ(DecodeWithCore(group_, CoreCall{0, 0, base ? 0 : 4, 0}).count, 0);
}

void EveryKind::ASelectedPictureIsItsPictureOfTheFullDecode() {
  const CoreOutput full = DecodeWithCore(group_, CoreCall{});
  ASSERT_GT(full.count, 0);
  for (int selector = 1; selector <= kind_.pictures; ++selector) {
    const CoreOutput one = DecodeWithCore(group_, CoreCall{selector, 0, 0, 1});
    ASSERT_EQ(one.count, 1) << "selector " << selector;
    EXPECT_FALSE(one.wroteOutside);
    const int picture = kind_.single ? 0 : qmxcheck::PictureOfSelector(kind_.pictures, selector);
    ExpectSame(one.pictures[0], full.pictures[picture], "selector " + std::to_string(selector));
    EXPECT_EQ(one.records[0].pictureValue, 0xA0B0C000u) << "a selected picture's record carries picture value 0";
  }
}

void EveryKind::SimdKernelsGiveTheScalarKernelsBytes() {
  const DecoderCoreKernels* simd = SimdCoreKernels();
  ASSERT_NE(simd, nullptr) << "no SIMD kernels in this build";
  // The native size at every scale, and one requested size per kind, in turn over the kinds
  // so that every resampling code meets every coding mode.
  const int base = kind_.standard == LineStandard::Lines576 ? 4 : 0;
  const int index = (kind_.mode + kind_.temporal + (kind_.single ? 1 : 0)) % 4;
  const std::vector<CoreCall> calls = {CoreCall{}, CoreCall{0, 1, 0, 1}, CoreCall{0, 2, 0, 1},
                                       CoreCall{0, 0, base + index, 0}};
  for (const CoreCall& call : calls) {
    UseCoreKernels(ScalarCoreKernels());
    const CoreOutput scalar = DecodeWithCore(group_, call);
    UseCoreKernels(*simd);
    const CoreOutput vector = DecodeWithCore(group_, call);
    ASSERT_EQ(scalar.count, vector.count);
    for (int i = 0; i < scalar.count; ++i) {
      EXPECT_TRUE(scalar.bitmaps[i] == vector.bitmaps[i])
          << "scale " << call.scale << " size index " << call.sizeIndex << " native " << call.nativeSize << " picture " << i;
    }
  }
}

std::vector<Kind> AllKinds() {
  std::vector<Kind> kinds;
  for (int pictures : {2, 4, 8})
    for (LineStandard standard : {LineStandard::Lines480, LineStandard::Lines576})
      for (int mode : {0, 1, 2}) {
        for (int16_t temporal : {0, 1, 2})
          for (bool single : {false, true}) kinds.push_back({pictures, standard, mode, temporal, single, "testsrc2"});
        kinds.push_back({pictures, standard, mode, 2, false, "smptebars"});
      }
  return kinds;
}

INSTANTIATE_TEST_SUITE_P(Groups, EveryKind, testing::ValuesIn(AllKinds()),
                         [](const testing::TestParamInfo<Kind>& info) { return Name(info.param); });

// The encoder's choices that the format leaves to it: block flag patterns where the temporal
// mode reads them, quantisers, the zero-length and long code forms, the group word's twin
// values, the byte limit and the detail cap. Each group reads the same on both sides.
struct Variant {
  const char* name;
  int pictures;
  int mode;
  int16_t temporal;
  void (*adjust)(EncoderOptions&);
};

const Variant kVariants[] = {
    {"FlagsAllClear", 4, 1, 2, [](EncoderOptions& o) { o.blockFlags = qmxenc::BlockFlagPolicy::AllClear; }},
    {"FlagsAllSetPairwise", 2, 1, 2, [](EncoderOptions& o) { o.blockFlags = qmxenc::BlockFlagPolicy::AllSet; }},
    {"FlagsAlternateMode2", 2, 2, 3, [](EncoderOptions& o) { o.blockFlags = qmxenc::BlockFlagPolicy::Alternate; }},
    {"FlagsAllSetMode2Eight", 8, 2, -1, [](EncoderOptions& o) { o.blockFlags = qmxenc::BlockFlagPolicy::AllSet; }},
    {"CoarseShifts", 4, 0, 0, [](EncoderOptions& o) { o.first = qmxenc::BandQuantisers::Uniform(3); }},
    {"CoarseSteps", 4, 2, 2,
     [](EncoderOptions& o) {
       o.first = qmxenc::BandQuantisers::Uniform(6);
       o.second = qmxenc::BandQuantisers::Uniform(4);
     }},
    {"ZeroBands", 2, 1, 0,
     [](EncoderOptions& o) {
       o.first.lumaHigh = 16;
       o.first.crHigh = -1;
     }},
    {"NoZeroLengthRow", 4, 1, 0, [](EncoderOptions& o) { o.zeroLengthRow = false; }},
    {"LongFormEveryCode", 4, 0, 0, [](EncoderOptions& o) { o.longFormPeriod = 1; }},
    {"LongFormEverySeventh", 8, 2, 0, [](EncoderOptions& o) { o.longFormPeriod = 7; }},
    {"SizeCodeThree", 8, 1, 0, [](EncoderOptions& o) { o.groupWordExtra = 3; }},
    {"CodingModeThree", 4, 2, 0, [](EncoderOptions& o) { o.groupWordExtra = 0x1800; }},
    {"ByteLimit", 4, 2, 0, [](EncoderOptions& o) { o.maxGroupBytes = 60000; }},
    {"DetailCap", 2, 2, 0, [](EncoderOptions& o) { o.detailEntryCap = 40; }},
};

class EncoderChoices : public testing::TestWithParam<Variant> {};

TEST_P(EncoderChoices, ReadTheSameOnBothSides) {
  const Variant& v = GetParam();
  EncoderOptions options = OptionsFor({v.pictures, LineStandard::Lines480, v.mode, v.temporal, false, "testsrc2"});
  v.adjust(options);
  const std::vector<qmxenc::Picture> inputs = qmxtest::InputsFor(options, "testsrc2");
  const qmxenc::EncodedGroup encoded = qmxenc::EncodeGroup(inputs, options);
  ASSERT_TRUE(encoded.ok()) << encoded.error;
  const CoreOutput core = DecodeWithCore(encoded.bytes, CoreCall{});
  const std::vector<qmxtest::RgbPicture> reference = qmxtest::DecodeCodedGroup(encoded.bytes);
  ASSERT_EQ(core.count, static_cast<int>(inputs.size()));
  ASSERT_EQ(reference.size(), inputs.size());
  for (int i = 0; i < core.count; ++i) ExpectSame(core.pictures[i], reference[i], "picture " + std::to_string(i));
}

INSTANTIATE_TEST_SUITE_P(Groups, EncoderChoices, testing::ValuesIn(kVariants),
                         [](const testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });

}  // namespace
