// The decoder's arithmetic as the encoder models it, against examples worked by hand from the
// format's rules, and the forward transforms as its exact inverses.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "forward_transform.h"
#include "qmxenc/reconstruction.h"

namespace {

using qmxenc::InverseBlockTransform;
using qmxenc::TransformVariant;

// One worked example: sparse input coefficients and the block they must turn into. Since the index
// depends on the number of columns, 8 is row 0, column 8 in luma but row 1, column 0 in chroma.
struct BlockCase {
  const char* name;
  TransformVariant variant;
  int component;
  std::vector<std::pair<int, int>> coefficients;  // (row * columns + column, value)
  // Each entry scales its own region of the block. Entry 0 covers the mean at index 0; in chroma,
  // entry 1 covers row 4, column 0, where a coefficient of 1 at shift 4 becomes 16.
  std::array<int, 4> quantisers;
  // Expected: every value of columns 0-7 (luma) or 0-7 (chroma) unless listed in `column`.
  int lowBand;
  int highBand;                // luma columns 8-15
  int columnIndex;             // a column given row by row, or -1
  std::array<int, 8> column;
};

class InverseBlock : public testing::TestWithParam<BlockCase> {};

// The transform works in place, so the same array holds first the coefficients and then the
// samples. Chroma uses only its first 64 values.
TEST_P(InverseBlock, MatchesTheWorkedExample) {
  const BlockCase& c = GetParam();
  const int columns = c.component == qmxenc::kLuma ? 16 : 8;
  int16_t quarter[128] = {};
  for (auto [at, value] : c.coefficients) quarter[at] = static_cast<int16_t>(value);
  InverseBlockTransform(c.variant, c.component, quarter, c.quantisers.data());
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < columns; ++column) {
      // The column given row by row takes precedence over the band values. An index of -1 matches
      // no column, and with 8 chroma columns highBand is not consulted.
      const int expected = column == c.columnIndex ? c.column[row] : column < 8 ? c.lowBand : c.highBand;
      EXPECT_EQ(quarter[row * columns + column], expected) << "row " << row << " column " << column;
    }
  }
}

// Quantiser 0 is not the same scale in every variant: Stepped still multiplies by 4, while Single
// and Shifted leave the coefficient as it is.
constexpr std::array<int, 4> kFinest = {0, 0, 0, 0};
constexpr std::array<int, 8> kNone = {};

// Flat results follow from the mean alone. Stepped luma adds 8192 and divides by 16: 64 x 4 + 8192
// = 8448 gives 528, and -300 x 8 + 8192 = 5792 gives 362. Chroma adds 4096, hence 256 for zeros.
// Shifted luma adds nothing and divides by 8, so 100 gives 12. The high band has no offset and
// stays at 0. The names become part of the test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, InverseBlock,
    testing::Values(
        BlockCase{"LumaZerosStepped", TransformVariant::Stepped, 0, {}, kFinest, 512, 0, -1, kNone},
        BlockCase{"LumaZerosSingle", TransformVariant::Single, 0, {}, kFinest, 512, 0, -1, kNone},
        BlockCase{"LumaZerosShifted", TransformVariant::Shifted, 0, {}, kFinest, 0, 0, -1, kNone},
        BlockCase{"ChromaZerosStepped", TransformVariant::Stepped, 1, {}, kFinest, 256, 0, -1, kNone},
        BlockCase{"ChromaZerosSingle", TransformVariant::Single, 2, {}, kFinest, 256, 0, -1, kNone},
        BlockCase{"ChromaZerosShifted", TransformVariant::Shifted, 1, {}, kFinest, 256, 0, -1, kNone},
        BlockCase{"SteppedMeanAtStep4", TransformVariant::Stepped, 0, {{0, 64}}, kFinest, 528, 0, -1, kNone},
        BlockCase{"SteppedNegativeMeanAtStep8", TransformVariant::Stepped, 0, {{0, -300}}, {1, 0, 0, 0}, 362, 0,
                  -1, kNone},
        BlockCase{"ShiftedMeanRoundsDown", TransformVariant::Shifted, 0, {{0, 100}}, kFinest, 12, 0, -1, kNone},
        BlockCase{"HighBandGetsTheLastVerticalStepAlone", TransformVariant::Stepped, 0, {{8, 10}}, kFinest, 512,
                  0, 8, {20, 10, 0, 0, 0, 0, 0, 0}},
        BlockCase{"SingleChromaFinestVerticalDetail", TransformVariant::Single, 1, {{32, 1}}, {0, 4, 0, 0}, 256,
                  0, 0, {248, 266, 252, 254, 256, 256, 256, 256}},
        BlockCase{"ShiftOf16ZeroesTheRegion", TransformVariant::Shifted, 0, {{64, 5}, {8, 3}, {72, 9}}, {0, 16, 16, 20},
                  0, 0, -1, kNone},
        BlockCase{"NegativeShiftZeroesTheRegion", TransformVariant::Single, 0, {{0, 77}}, {-1, 0, 0, 0}, 512, 0,
                  -1, kNone},
        // 5000 x 8 = 40000 keeps its low 16 bits: -25536, + 8192 = -17344, / 16.
        BlockCase{"DequantisationWraps", TransformVariant::Stepped, 0, {{0, 5000}}, {1, 0, 0, 0}, -1084, 0, -1,
                  kNone},
        // 30000 + 4096 wraps to -31440 in the level offset; / 16.
        BlockCase{"LevelOffsetWraps", TransformVariant::Single, 2, {{0, 30000}}, kFinest, -1965, 0, -1, kNone}),
    [](const testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// The coarsest horizontal step wraps: (20000 + 8192) + 20000 = 48192 is -17344; worked through
// every later step by hand, each row reads the values below.
TEST(InverseBlockSteps, CoarsestHorizontalSumWraps) {
  int16_t quarter[128] = {};
  quarter[0] = 20000;
  quarter[1] = 20000;
  InverseBlockTransform(TransformVariant::Single, qmxenc::kLuma, quarter, kFinest.data());
  // Column 0 is -17344 / 16 = -1084 and column 4 is (28192 - 20000) / 16 = 512. The columns
  // between are averages: -286 is halfway, then -685 and 113 are halfway again. Columns 5 to 7
  // repeat 512, having no further neighbour to average with.
  const int row[8] = {-1084, -685, -286, 113, 512, 512, 512, 512};
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) EXPECT_EQ(quarter[r * 16 + c], row[c]) << r << "," << c;
  }
}

// The coarsest vertical step saturates: 14048 + 20000 stays 32767.
TEST(InverseBlockSteps, CoarsestVerticalSumSaturates) {
  // In chroma, index 8 is the first column of row 1. The mean arrives at the vertical step as
  // (24000 + 4096) / 2 = 14048. Row 0 is then 32767 / 8 = 4095 and row 4 is (14048 - 20000) / 8 =
  // -744, with averages between them. A sum that wrapped would make row 0 negative.
  int16_t quarter[64] = {};
  quarter[0] = 24000;
  quarter[8] = 20000;
  InverseBlockTransform(TransformVariant::Single, qmxenc::kCr, quarter, kFinest.data());
  const int column[8] = {4095, 2885, 1675, 465, -744, -744, -744, -744};
  for (int r = 0; r < 8; ++r) EXPECT_EQ(quarter[r * 8], column[r]) << "row " << r;
}

// FourPoint takes the sum and difference of inputs 0 and 1 and of inputs 2 and 3, then combines
// the two sums into fields 0 and 1 and the two differences into fields 2 and 3. For {5, 1, 2, 0}
// that is 6 and 4, 2 and 2, giving 6 + 2, 6 - 2, 4 + 2, 4 - 2. Pairwise stops after the first
// stage. In the second case -30000 - 10000 = -40000 wraps to 25536.
TEST(InverseTemporal, AdditionsSaturateAndSubtractionsWrap) {
  struct Case {
    qmxenc::TemporalKind kind;
    std::array<int16_t, 4> in, out;
  };
  const Case cases[] = {
      {qmxenc::TemporalKind::FourPoint, {30000, 10000, 1000, -1000}, {32767, 32767, 22000, 18000}},
      {qmxenc::TemporalKind::FourPoint, {-30000, 10000, 0, 0}, {-20000, -20000, 25536, 25536}},
      {qmxenc::TemporalKind::FourPoint, {5, 1, 2, 0}, {8, 4, 6, 2}},
      {qmxenc::TemporalKind::Pairwise, {-30000, 10000, 20000, 20000}, {-20000, 25536, 32767, 0}},
      {qmxenc::TemporalKind::None, {1, 2, 3, 4}, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    int16_t q[4][1] = {{c.in[0]}, {c.in[1]}, {c.in[2]}, {c.in[3]}};
    int16_t* const quarters[4] = {q[0], q[1], q[2], q[3]};
    qmxenc::InverseTemporal(c.kind, quarters, 1);
    for (int f = 0; f < 4; ++f) EXPECT_EQ(q[f][0], c.out[f]) << "field " << f;
  }
}

// The line holds groups of 16: eight low values a, then eight high values b. Sample 4 is (0 - 8)
// >> 1 = -4, where averaging b[2] with b[1] would give -2. Sample 5 is b[2] plus the average of
// samples 4 and 6: 8 - 2 = 6. At j = 5 the averaged high value is 4, so samples 10 and 12 are both
// -2.
TEST(LumaLineSynthesis, FirstFourSamplesTakeTheirOwnHighValueAlone) {
  int16_t line[384] = {};
  line[0] = 100;     // a[0]
  line[8 + 2] = 8;   // b[2]: j = 2 uses b[2] alone (not (b[2] + b[1]) >> 1)
  line[8 + 5] = 8;   // b[5]: j = 5 and 6 average it with the neighbour
  qmxenc::SynthesizeLumaLine(line);
  const int expected[16] = {50, 25, 0, -2, -4, 6, 0, 0, 0, -1, -2, 6, -2, -1, 0, 0};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(line[i], expected[i]) << "sample " << i;
  for (int i = 16; i < 384; ++i) ASSERT_EQ(line[i], 0) << "sample " << i;
}

// The predictor takes x[i - 1] - x[i + 1], shifted right by 3, and gives 0 unless the first is
// larger as an unsigned 16-bit number. Index 192 uses the neighbours of 184 instead of its own,
// which would give 5.
TEST(DetailPredictor, UnsignedDifferenceAndTheCarryAcrossTheMiddle) {
  std::vector<int16_t> x(385, 0);
  x[183] = 100;
  x[185] = 20;
  x[191] = 50;
  x[193] = 10;
  x[4] = 10;
  x[6] = 30;
  x[9] = -8;  // 65528 unsigned: larger than x[11] = 0, the difference reads as -8
  x[20] = 0;
  x[22] = -8;  // 0 is not larger than 65528
  // Index 0 must predict 0 whatever its surroundings; a difference of x[0] and x[1] would give 12.
  x[0] = 99;
  x[1] = 0;
  EXPECT_EQ(qmxenc::DetailPredictor(x.data(), 0), 0);
  EXPECT_EQ(qmxenc::DetailPredictor(x.data(), 192), 10);  // (100 - 20) >> 3, not (50 - 10) >> 3
  EXPECT_EQ(qmxenc::DetailPredictor(x.data(), 184), 10);
  EXPECT_EQ(qmxenc::DetailPredictor(x.data(), 5), 0);
  EXPECT_EQ(qmxenc::DetailPredictor(x.data(), 10), -1);
  EXPECT_EQ(qmxenc::DetailPredictor(x.data(), 21), 0);
}

// Without quantisation the forward transforms give back every sample (the shifting variant
// within one level, see forward_transform.h).
TEST(ForwardTransforms, InvertTheSynthesisExactly) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> sample(0, 1020);
  for (int trial = 0; trial < 200; ++trial) {
    // Stepped is left out because its finest step is 4, so coefficients that are not multiples of
    // 4 could not come back exactly.
    for (auto variant : {TransformVariant::Single, TransformVariant::Shifted}) {
      for (int component = 0; component < 3; ++component) {
        int values[128];
        int16_t quarter[128];
        const int count = component == 0 ? 128 : 64;
        for (int i = 0; i < count; ++i) values[i] = sample(random);
        int analysed[128];
        // The forward transform overwrites its input, so it gets a copy and values stays intact
        // for the comparison.
        std::copy(values, values + count, analysed);
        qmxenc::ForwardBlockTransform(variant, component, analysed);
        for (int i = 0; i < count; ++i) quarter[i] = static_cast<int16_t>(analysed[i]);
        InverseBlockTransform(variant, component, quarter, kFinest.data());
        const int tolerance = variant == TransformVariant::Shifted ? 1 : 0;
        for (int i = 0; i < count; ++i) ASSERT_NEAR(quarter[i], values[i], tolerance) << "value " << i;
      }
    }
  }
  for (int trial = 0; trial < 50; ++trial) {
    int x[384], low[192], high[192];
    for (int& v : x) v = sample(random);
    qmxenc::AnalyseLumaLine(x, low, high);
    int16_t line[384];
    for (int j = 0; j < 192; ++j) {
      // Packs the two bands into the layout the synthesis reads, alternating eight low and eight
      // high values: j = 9 puts its low value at 17 and its high value at 25.
      line[16 * (j / 8) + j % 8] = static_cast<int16_t>(low[j]);
      line[16 * (j / 8) + 8 + j % 8] = static_cast<int16_t>(high[j]);
    }
    qmxenc::SynthesizeLumaLine(line);
    for (int i = 0; i < 383; ++i) ASSERT_EQ(line[i], x[i]) << "sample " << i;  // 383 needs sample 384
  }
}

}  // namespace
