/*
 * Rebuilds sample values from quantised coefficients in 16-bit integer arithmetic, working in
 * place. For a unit, the four fields are first recombined over time while still quantised, then
 * each field is dequantised and put through the spatial stages. Luma samples come out of that as
 * low and high bands, which a separate pass over a whole line merges. Where a step saturates,
 * wraps or shifts is part of the result, so rearranging the arithmetic changes the output.
 */
#include "qmxenc/reconstruction.h"

#include <algorithm>

namespace qmxenc {

const int kStepTable[24] = {4,   8,   12,  16,   24,   32,   48,   64,   96,   128,  192, 256,
                            384, 512, 768, 1024, 1536, 2048, 3072, 4096, 6144, 8192, 0,   0};

int16_t Sat16(int value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); }

// Keeps the low 16 bits, so 40000 becomes -25536 where Sat16 gives 32767; the two are not
// interchangeable.
int16_t Wrap16(int value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

namespace {

int SatAdd(int a, int b) { return Sat16(a + b); }
int SatSub(int a, int b) { return Sat16(a - b); }

// One-dimensional synthesis: n lows and n highs (read with `stride` between values) become
// E0, O0, E1, O1, ... written back over the same 2n places.
enum class Synthesis { PreShifted, Summed, Halved };

// n may be at most 4, the size of the local arrays. With Halved, lows 100, 60 and highs 4, 8 give
// evens 48, 27 and odds 41, 35, stored as 48, 41, 27, 35.
void Synthesize(Synthesis kind, int16_t* base, int stride, int n) {
  int low[4], high[4], even[4], odd[4];
  for (int k = 0; k < n; ++k) {
    low[k] = base[k * stride];
    high[k] = base[(n + k) * stride];
  }
  for (int k = 0; k < n; ++k) {
    const int previous = high[k == 0 ? 0 : k - 1];
    switch (kind) {
      case Synthesis::PreShifted:
        // Shifting before adding loses more than Summed does: highs 1 and 3 contribute 0 here but
        // (1 + 3) >> 2 = 1 there.
        even[k] = SatSub(low[k], SatAdd(previous >> 2, high[k] >> 2));
        break;
      case Synthesis::Summed:
        even[k] = SatSub(low[k], SatAdd(previous, high[k]) >> 2);
        break;
      case Synthesis::Halved:
        // The first value subtracts its high directly, because adding the high to itself could
        // saturate: 20000 would count as 32767 >> 1 = 16383.
        even[k] = (k == 0 ? SatSub(low[0], high[0]) : SatSub(low[k], SatAdd(previous, high[k]) >> 1)) >> 1;
        break;
    }
  }
  // A second loop is needed because an odd value also uses the even value after it; the last one
  // reuses its own even value.
  for (int k = 0; k < n; ++k) {
    if (kind == Synthesis::Halved && k == n - 1) {
      odd[k] = SatAdd(high[k], even[k]);
    } else {
      const int next = even[k + 1 < n ? k + 1 : n - 1];
      odd[k] = SatAdd(high[k], SatAdd(even[k], next) >> 1);
    }
  }
  for (int k = 0; k < n; ++k) {
    base[(2 * k) * stride] = static_cast<int16_t>(even[k]);
    base[(2 * k + 1) * stride] = static_cast<int16_t>(odd[k]);
  }
}

int RegionOf(int row, int column) { return (row < 4 ? 0 : 1) + (column < 8 ? 0 : 2); }

}  // namespace

// Quantiser 4 means step 24 for Stepped and 16 for the other variants. Out-of-range quantisers
// give 0, which erases the coefficient here and which callers must test before dividing.
int DequantiserStep(TransformVariant variant, int quantiser) {
  if (variant == TransformVariant::Stepped) {
    return quantiser >= 0 && quantiser < 24 ? kStepTable[quantiser] : 0;
  }
  return quantiser >= 0 && quantiser < 16 ? 1 << quantiser : 0;
}

// For chroma both offsets end as a sample level of 256 when all coefficients are zero: 2048 is
// divided by 8 on the way through the Shifted stages, 4096 by 16 through the others.
int LevelOffset(TransformVariant variant, int component) {
  if (variant == TransformVariant::Shifted) return component == kLuma ? 0 : 2048;
  return component == kLuma ? 8192 : 4096;
}

void InverseBlockTransform(TransformVariant variant, int component, int16_t* quarter,
                           const int quantisers[4]) {
  const int columns = kQuarterColumns[component];
  auto at = [&](int row, int column) -> int16_t& { return quarter[row * columns + column]; };
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < columns; ++column) {
      const int step = DequantiserStep(variant, quantisers[RegionOf(row, column)]);
      at(row, column) = Wrap16(at(row, column) * step);
    }
  }
  at(0, 0) = Wrap16(at(0, 0) + LevelOffset(variant, component));

  const int a = at(0, 0), b = at(0, 1);
  if (variant == TransformVariant::Shifted) {
    at(0, 0) = Wrap16(a + b);
    at(0, 1) = Wrap16(a - b);
  } else {
    at(0, 0) = static_cast<int16_t>(Wrap16(a + b) >> 1);
    at(0, 1) = static_cast<int16_t>(Wrap16(a - b) >> 1);
  }
  for (int column = 0; column < 4; ++column) {
    const int top = at(0, column), bottom = at(1, column);
    at(0, column) = static_cast<int16_t>(SatAdd(top, bottom) >> 1);
    at(1, column) = static_cast<int16_t>(SatSub(top, bottom) >> 1);
  }
  // Each stage's output is the low band of a later one, so the order is fixed: rows 0-1 grow to 4
  // and then 8 columns, rows 2-3 widen with them, and the column passes then fill 4 and finally 8
  // rows.
  for (int row = 0; row < 2; ++row) Synthesize(Synthesis::PreShifted, &at(row, 0), 1, 2);
  for (int row = 0; row < 4; ++row) Synthesize(Synthesis::Summed, &at(row, 0), 1, 4);
  for (int column = 0; column < 8; ++column) Synthesize(Synthesis::Halved, &at(0, column), columns, 2);
  // The luma high band (columns 8-15) gets this last step alone.
  for (int column = 0; column < columns; ++column) {
    Synthesize(Synthesis::Halved, &at(0, column), columns, 4);
  }
}

// The sums saturate and the differences wrap. FourPoint turns 28, 10, 2, 0 into 40, 36, 20, 16;
// Pairwise treats fields 0-1 and 2-3 as separate pairs.
void InverseTemporal(TemporalKind kind, int16_t* const quarters[4], int count) {
  if (kind == TemporalKind::None) return;
  for (int i = 0; i < count; ++i) {
    const int q0 = quarters[0][i], q1 = quarters[1][i], q2 = quarters[2][i], q3 = quarters[3][i];
    const int a = SatAdd(q0, q1), b = Wrap16(q0 - q1), c = SatAdd(q2, q3), d = Wrap16(q2 - q3);
    if (kind == TemporalKind::Pairwise) {
      quarters[0][i] = static_cast<int16_t>(a);
      quarters[1][i] = static_cast<int16_t>(b);
      quarters[2][i] = static_cast<int16_t>(c);
      quarters[3][i] = static_cast<int16_t>(d);
    } else {
      quarters[0][i] = static_cast<int16_t>(SatAdd(a, c));
      quarters[1][i] = Wrap16(a - c);
      quarters[2][i] = static_cast<int16_t>(SatAdd(b, d));
      quarters[3][i] = Wrap16(b - d);
    }
  }
}

void ReconstructUnit(int component, TransformVariant variant, TemporalKind temporal,
                     const int quantisers[4][4], int16_t quarters[4][128]) {
  int16_t* const fields[4] = {quarters[0], quarters[1], quarters[2], quarters[3]};
  InverseTemporal(temporal, fields, kQuarterValues[component]);
  for (int f = 0; f < 4; ++f) InverseBlockTransform(variant, component, quarters[f], quantisers[f]);
}

// The line holds alternating runs of 8 lows and 8 highs, so pair j = 10 is read from places 18 and
// 26. The two extra arguments form pair 192, which is needed only for x[384], the right neighbour
// of the last odd sample.
void SynthesizeLumaLine(int16_t* line, int16_t after384, int16_t after392) {
  int low[193], high[193];
  for (int j = 0; j < 192; ++j) {
    low[j] = line[16 * (j / 8) + j % 8];
    high[j] = line[16 * (j / 8) + 8 + j % 8];
  }
  low[192] = after384;
  high[192] = after392;
  int x[385];
  for (int j = 0; j <= 192; ++j) {
    const int update = j < 4 ? high[j] : SatAdd(high[j], high[j - 1]) >> 1;
    x[2 * j] = SatSub(low[j], update) >> 1;
  }
  for (int j = 0; j < 192; ++j) x[2 * j + 1] = SatAdd(high[j], SatAdd(x[2 * j], x[2 * j + 2]) >> 1);
  for (int i = 0; i < 384; ++i) line[i] = static_cast<int16_t>(x[i]);
}

// Samples are compared as unsigned: neighbours 100 and 60 give 40 >> 3 = 5, 60 and 100 give 0, and
// a negative left sample counts as a large one. Position 192 borrows the neighbours of 184.
int16_t DetailPredictor(const int16_t* x, int j) {
  if (j == 0) return 0;
  const int centre = j == 192 ? 184 : j;
  const uint16_t left = static_cast<uint16_t>(x[centre - 1]);
  const uint16_t right = static_cast<uint16_t>(x[centre + 1]);
  const uint16_t difference = left > right ? static_cast<uint16_t>(left - right) : 0;
  return static_cast<int16_t>(static_cast<int16_t>(difference) >> 3);
}

}  // namespace qmxenc
