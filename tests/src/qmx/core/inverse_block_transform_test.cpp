// The inverse block transform on single quarters whose results were worked out by hand, step by
// step: the zero and lone-mean quarters of each variant, one coefficient in each band position,
// saturating sums, wrapping sums and products, shift quantisers out of range.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "qmx/core/inverse_block_transform.h"

namespace {

enum class Variant { kShifted, kSingle, kStepped };
const char* Name(Variant v) { return v == Variant::kShifted ? "Shifted" : v == Variant::kSingle ? "Single" : "Stepped"; }

struct Coefficient {
  int row;
  int column;
  SHORT value;
};

// A quarter of 8 rows of 16 (luma) or 8 (chroma) values.
std::vector<SHORT> Transform(Variant variant, int component, const std::vector<Coefficient>& input,
                             std::array<int, 4> q) {
  const int width = component == kCoreLuma ? 16 : 8;
  std::vector<SHORT> quarter(8 * width, 0);
  for (const Coefficient& c : input) quarter[c.row * width + c.column] = c.value;
  switch (variant) {
    case Variant::kShifted: InverseBlockTransformShifted(component, quarter.data(), q[0], q[1], q[2], q[3]); break;
    case Variant::kSingle: InverseBlockTransformSingle(component, quarter.data(), q[0], q[1], q[2], q[3]); break;
    case Variant::kStepped:
      InverseBlockTransformStepped(component, quarter.data(), q[0], q[1], q[2], q[3], kCoreMode2Steps);
      break;
  }
  return quarter;
}

SHORT At(const std::vector<SHORT>& quarter, int component, int row, int column) {
  return quarter[row * (component == kCoreLuma ? 16 : 8) + column];
}

// Expected columns 0..7, one array of 8 rows per column.
using Columns = std::array<std::array<int, 8>, 8>;

void ExpectColumns(const std::vector<SHORT>& quarter, int component, const Columns& columns, const char* label) {
  for (int column = 0; column < 8; ++column)
    for (int row = 0; row < 8; ++row)
      EXPECT_EQ(At(quarter, component, row, column), columns[column][row]) << label << " row " << row << " column " << column;
}

void ExpectHighBandZero(const std::vector<SHORT>& quarter, const char* label, int except = -1) {
  for (int column = 8; column < 16; ++column) {
    if (column == except) continue;
    for (int row = 0; row < 8; ++row) EXPECT_EQ(At(quarter, kCoreLuma, row, column), 0) << label << " " << row << "," << column;
  }
}

Columns Flat(int value) {
  Columns columns;
  for (auto& column : columns) column.fill(value);
  return columns;
}

// Rows all alike: every column constant down the rows.
Columns RowsAlike(std::array<int, 8> row) {
  Columns columns;
  for (int c = 0; c < 8; ++c) columns[c].fill(row[c]);
  return columns;
}

}  // namespace

TEST(InverseBlockTransform, ZeroQuartersGiveTheLevelOffsetsThroughTheGain) {
  // Luma: 8192 / 16 = 512 in the halving variants, 0 without an offset; chroma 4096 / 16 and
  // 2048 / 8 are 256 in all three.
  struct Case { Variant variant; int component; int low; } cases[] = {
      {Variant::kStepped, kCoreLuma, 512}, {Variant::kSingle, kCoreLuma, 512}, {Variant::kShifted, kCoreLuma, 0},
      {Variant::kStepped, kCoreCr, 256},   {Variant::kSingle, kCoreCb, 256},   {Variant::kShifted, kCoreCr, 256},
  };
  for (const Case& c : cases) {
    const auto quarter = Transform(c.variant, c.component, {}, {0, 0, 0, 0});
    ExpectColumns(quarter, c.component, Flat(c.low), Name(c.variant));
    if (c.component == kCoreLuma) ExpectHighBandZero(quarter, Name(c.variant));
  }
}

TEST(InverseBlockTransform, LoneMeanValuesSpreadWithTheGainOfTheVariant) {
  struct Case { Variant variant; SHORT mean; int q; int expected; } cases[] = {
      {Variant::kStepped, 64, 0, 528},    // (64 * 4 + 8192) / 16
      {Variant::kStepped, -300, 1, 362},  // (-300 * 8 + 8192) / 16
      {Variant::kShifted, 100, 0, 12},    // 100 / 8 taken down
      {Variant::kShifted, 1, 14, 2048},   // 16384 / 8
      {Variant::kShifted, 1, 15, -4096},  // 1 << 15 wraps to -32768
      {Variant::kShifted, 100, 16, 0},    // shift 16 or more: the region is 0
      {Variant::kShifted, 100, -1, 0},    // negative shift: 0
      {Variant::kSingle, 100, 16, 512},   // only the offset is left
      {Variant::kStepped, 100, 21, -1536},  // 100 * 8192 keeps its low 16 bits: -32768, + 8192
      {Variant::kStepped, 100, 22, 512},  // step 0
  };
  for (const Case& c : cases) {
    const auto quarter = Transform(c.variant, kCoreLuma, {{0, 0, c.mean}}, {c.q, 0, 0, 0});
    ExpectColumns(quarter, kCoreLuma, Flat(c.expected), Name(c.variant));
    ExpectHighBandZero(quarter, Name(c.variant));
  }
}

TEST(InverseBlockTransform, CoarsestHorizontalDetail) {
  // Stepped luma, X[0][1] = 64 at step 4: after the coarse steps row 0 is 2112, 2080, 2048, 2016,
  // 1984, 1984, 1984, 1984 (rows 0 and 1 alike); the two vertical steps take a quarter of it.
  const auto quarter = Transform(Variant::kStepped, kCoreLuma, {{0, 1, 64}}, {0, 0, 0, 0});
  ExpectColumns(quarter, kCoreLuma, RowsAlike({528, 520, 512, 504, 496, 496, 496, 496}), "X01");
  ExpectHighBandZero(quarter, "X01");
}

TEST(InverseBlockTransform, CoarsestVerticalDetail) {
  // Shifted chroma, X[1][0] = 256: rows 0 and 1 after the coarse steps 1152 / 896 in column 0,
  // then both horizontal levels and both vertical levels.
  const auto quarter = Transform(Variant::kShifted, kCoreCr, {{1, 0, 256}}, {0, 0, 0, 0});
  Columns expected = Flat(256);
  expected[0] = {288, 272, 256, 240, 224, 224, 224, 224};
  expected[1] = {280, 268, 256, 244, 232, 232, 232, 232};
  expected[2] = {272, 264, 256, 248, 240, 240, 240, 240};
  expected[3] = {264, 260, 256, 252, 248, 248, 248, 248};
  ExpectColumns(quarter, kCoreCr, expected, "X10");
}

TEST(InverseBlockTransform, LevelTwoHorizontalDetailTakesThePreShiftedUpdate) {
  // Single luma, X[0][2] = 1024: the level-2 step gives 1792, 2368, 1920, 1920 (each high value
  // shifted by 2 before the sum), the level-1 step 1792, 2080, 2368, 2144, 1920 x 4.
  const auto quarter = Transform(Variant::kSingle, kCoreLuma, {{0, 2, 1024}}, {0, 0, 0, 0});
  ExpectColumns(quarter, kCoreLuma, RowsAlike({448, 520, 592, 536, 480, 480, 480, 480}), "X02");
  ExpectHighBandZero(quarter, "X02");
}

TEST(InverseBlockTransform, LevelOneHorizontalDetailRoundsTowardsMinusInfinity) {
  // Stepped luma, X[0][4] = 10 at quantiser 2 (step 12): 120 in the level-1 high band of row 0.
  const auto quarter = Transform(Variant::kStepped, kCoreLuma, {{0, 4, 10}}, {2, 0, 0, 0});
  Columns expected = Flat(512);
  expected[0] = {497, 500, 504, 508, 512, 512, 512, 512};
  expected[1] = {530, 525, 521, 516, 512, 512, 512, 512};
  expected[2] = {504, 506, 508, 510, 512, 512, 512, 512};
  expected[3] = {508, 509, 510, 511, 512, 512, 512, 512};
  ExpectColumns(quarter, kCoreLuma, expected, "X04");
  ExpectHighBandZero(quarter, "X04");
}

TEST(InverseBlockTransform, LevelTwoVerticalDetail) {
  // Shifted chroma, X[2][0] = 8 at shift 3: 64 in row 2, which the level-1 horizontal step
  // spreads to 64, 32 before the vertical steps.
  const auto quarter = Transform(Variant::kShifted, kCoreCb, {{2, 0, 8}}, {3, 0, 0, 0});
  Columns expected = Flat(256);
  expected[0] = {240, 258, 276, 262, 248, 248, 248, 248};
  expected[1] = {248, 257, 266, 259, 252, 252, 252, 252};
  ExpectColumns(quarter, kCoreCb, expected, "X20");
}

TEST(InverseBlockTransform, LevelOneVerticalDetailOfChroma) {
  // Single chroma, X[4][0] = 1 at shift 4.
  const auto quarter = Transform(Variant::kSingle, kCoreCr, {{4, 0, 1}}, {0, 4, 0, 0});
  Columns expected = Flat(256);
  expected[0] = {248, 266, 252, 254, 256, 256, 256, 256};
  ExpectColumns(quarter, kCoreCr, expected, "X40");
}

TEST(InverseBlockTransform, HighBandColumnsTakeOnlyTheLevelOneVerticalStepWithTheirOwnQuantisers) {
  struct Case {
    Variant variant;
    Coefficient coefficient;
    std::array<int, 4> q;
    std::array<int, 8> column;
    int low;
  } cases[] = {
      // Region C, step 4: 40 in row 0 of column 8.
      {Variant::kStepped, {0, 8, 10}, {0, 0, 0, 0}, {20, 10, 0, 0, 0, 0, 0, 0}, 512},
      // Region D, shift 5 (region C's shift 0 would give 1): 32 in row 4 of column 8.
      {Variant::kShifted, {4, 8, 1}, {0, 0, 0, 5}, {-16, 20, -8, -4, 0, 0, 0, 0}, 0},
      // Region D, step 24: 72 in row 5 of column 9.
      {Variant::kStepped, {5, 9, 3}, {0, 0, 0, 4}, {0, -9, -18, 54, -18, -9, 0, 0}, 512},
  };
  for (const Case& c : cases) {
    const auto quarter = Transform(c.variant, kCoreLuma, {c.coefficient}, c.q);
    for (int row = 0; row < 8; ++row)
      EXPECT_EQ(At(quarter, kCoreLuma, row, c.coefficient.column), c.column[row]) << Name(c.variant) << " row " << row;
    ExpectHighBandZero(quarter, Name(c.variant), c.coefficient.column);
    ExpectColumns(quarter, kCoreLuma, Flat(c.low), Name(c.variant));
  }
}

TEST(InverseBlockTransform, RegionBTakesItsOwnShift) {
  // Shifted luma, X[4][0] = 1 with qB = 4 (qA = 0): 16 in the level-1 vertical high band.
  const auto quarter = Transform(Variant::kShifted, kCoreLuma, {{4, 0, 1}}, {0, 4, 9, 9});
  Columns expected = Flat(0);
  expected[0] = {-8, 10, -4, -2, 0, 0, 0, 0};
  ExpectColumns(quarter, kCoreLuma, expected, "X40");
  ExpectHighBandZero(quarter, "X40");
}

TEST(InverseBlockTransform, CoarsestVerticalSumsSaturate) {
  // Shifted luma, X[0][0] = X[1][0] = 20000: the sum saturates to 32767 before the halving.
  const auto quarter = Transform(Variant::kShifted, kCoreLuma, {{0, 0, 20000}, {1, 0, 20000}}, {0, 0, 0, 0});
  Columns expected;
  expected[0] = {4095, 3071, 2047, 1023, 0, 0, 0, 0};
  expected[1] = {3696, 2928, 2160, 1392, 625, 625, 625, 625};
  expected[2] = {3297, 2785, 2273, 1761, 1250, 1250, 1250, 1250};
  expected[3] = {2898, 2642, 2386, 2130, 1875, 1875, 1875, 1875};
  for (int c = 4; c < 8; ++c) expected[c].fill(2500);
  ExpectColumns(quarter, kCoreLuma, expected, "saturated");
}

TEST(InverseBlockTransform, LevelOffsetAndCoarsestHorizontalSumsWrap) {
  struct Case {
    const char* label;
    Variant variant;
    std::vector<Coefficient> input;
    std::array<int, 8> row;
  } cases[] = {
      // 32048 + 2000 wraps to -31488 in the coarsest sum (a saturating sum would give 32767).
      {"coarsest sum", Variant::kShifted, {{0, 0, 30000}, {0, 1, 2000}},
       {-3936, -2013, -90, 1833, 3756, 3756, 3756, 3756}},
      // 32000 + the offset 2048 wraps to -31488.
      {"offset", Variant::kShifted, {{0, 0, 32000}}, {-3936, -3936, -3936, -3936, -3936, -3936, -3936, -3936}},
      // 32000 + 4096 wraps to -29440; halved -14720, then a quarter of -7360.
      {"offset halved", Variant::kSingle, {{0, 0, 32000}}, {-1840, -1840, -1840, -1840, -1840, -1840, -1840, -1840}},
  };
  for (const Case& c : cases) {
    const auto quarter = Transform(c.variant, kCoreCr, c.input, {0, 0, 0, 0});
    ExpectColumns(quarter, kCoreCr, RowsAlike(c.row), c.label);
  }
}
