#include "qmx/core/inverse_block_transform.h"

#include "qmx/core/sample_arithmetic.h"

const CoreStepTable kCoreMode2Steps = {
    {4, 4, 4, 4},         {8, 8, 8, 8},         {12, 12, 12, 12},     {16, 16, 16, 16},
    {24, 24, 24, 24},     {32, 32, 32, 32},     {48, 48, 48, 48},     {64, 64, 64, 64},
    {96, 96, 96, 96},     {128, 128, 128, 128}, {192, 192, 192, 192}, {256, 256, 256, 256},
    {384, 384, 384, 384}, {512, 512, 512, 512}, {768, 768, 768, 768}, {1024, 1024, 1024, 1024},
    {1536, 1536, 1536, 1536}, {2048, 2048, 2048, 2048}, {3072, 3072, 3072, 3072},
    {4096, 4096, 4096, 4096}, {6144, 6144, 6144, 6144}, {8192, 8192, 8192, 8192},
    {0, 0, 0, 0},         {0, 0, 0, 0},
};

namespace {

enum class Dequantise { kShift, kStep };

struct Variant {
  Dequantise dequantise;
  SHORT lumaOffset;
  SHORT chromaOffset;
  bool halvingCoarsest;
};

constexpr Variant kShifted = {Dequantise::kShift, 0, 2048, false};
constexpr Variant kSingle = {Dequantise::kShift, 8192, 4096, true};
constexpr Variant kStepped = {Dequantise::kStep, 8192, 4096, true};

// A strided view of n low values followed by n high values (a row part or a column part).
struct Line {
  SHORT* first;
  int stride;
  SHORT& operator[](int i) const { return first[i * stride]; }
};

void SplitBands(Line line, int n, SHORT* low, SHORT* high) {
  for (int k = 0; k < n; ++k) {
    low[k] = line[k];
    high[k] = line[n + k];
  }
}

// The two horizontal updates: pre-shifted, E = L - sat((H[k-1] >> 2) + (H[k] >> 2)), and summed,
// E = L - (sat(H[k-1] + H[k]) >> 2), with H[-1] = H[0]; then O = H + (sat(E[k] + E[k+1]) >> 1)
// with E[n] = E[n-1]. Results in the order E0, O0, E1, O1, ...
void SynthesizeHorizontal(Line line, int n, bool preShifted) {
  SHORT low[4];
  SHORT high[4];
  SplitBands(line, n, low, high);
  SHORT even[5];
  for (int k = 0; k < n; ++k) {
    const SHORT previous = high[k > 0 ? k - 1 : 0];
    const SHORT update = preShifted ? AddSat(ShiftRight(previous, 2), ShiftRight(high[k], 2))
                                    : ShiftRight(AddSat(previous, high[k]), 2);
    even[k] = SubSat(low[k], update);
  }
  even[n] = even[n - 1];
  for (int k = 0; k < n; ++k) {
    line[2 * k] = even[k];
    line[2 * k + 1] = AddSat(high[k], ShiftRight(AddSat(even[k], even[k + 1]), 1));
  }
}

// The vertical step with the low band halved: E0 = sat(L0 - H0) >> 1, Ek = sat(Lk -
// (sat(H[k-1] + Hk) >> 1)) >> 1; Ok = sat(Hk + (sat(Ek + E[k+1]) >> 1)), the last O = sat(H + E).
void SynthesizeVerticalHalved(Line line, int n) {
  SHORT low[4];
  SHORT high[4];
  SplitBands(line, n, low, high);
  SHORT even[4];
  even[0] = ShiftRight(SubSat(low[0], high[0]), 1);
  for (int k = 1; k < n; ++k) even[k] = ShiftRight(SubSat(low[k], ShiftRight(AddSat(high[k - 1], high[k]), 1)), 1);
  for (int k = 0; k < n; ++k) {
    line[2 * k] = even[k];
    line[2 * k + 1] = k < n - 1 ? AddSat(high[k], ShiftRight(AddSat(even[k], even[k + 1]), 1))
                                : AddSat(high[k], even[k]);
  }
}

SHORT DequantiseValue(SHORT value, int quantiser, int column, const Variant& variant, const CoreStepTable* steps) {
  if (variant.dequantise == Dequantise::kShift) {
    if (quantiser < 0 || quantiser >= 16) return 0;
    return MulLow(value, 1 << quantiser);
  }
  if (quantiser < 0 || quantiser >= kCoreStepCount) return 0;
  return MulLow(value, (*steps)[quantiser][column % 4]);
}

void InverseBlockTransform(int component, SHORT* quarter, const int quantisers[4], const Variant& variant,
                           const CoreStepTable* steps) {
  const int width = CoreQuarterWidth(component);
  auto at = [quarter, width](int row, int column) -> SHORT& { return quarter[row * width + column]; };

  // 1. Dequantisation, region by region.
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < width; ++column) {
      const int region = (column >= 8 ? 2 : 0) + (row >= 4 ? 1 : 0);
      at(row, column) = DequantiseValue(at(row, column), quantisers[region], column, variant, steps);
    }
  }
  // 2. Level offset on the mean.
  at(0, 0) = AddWrap(at(0, 0), component == kCoreLuma ? variant.lumaOffset : variant.chromaOffset);
  // 3. Coarsest horizontal step (its sums wrap).
  {
    const SHORT a = at(0, 0);
    const SHORT b = at(0, 1);
    at(0, 0) = variant.halvingCoarsest ? ShiftRight(AddWrap(a, b), 1) : AddWrap(a, b);
    at(0, 1) = variant.halvingCoarsest ? ShiftRight(SubWrap(a, b), 1) : SubWrap(a, b);
  }
  // 4. Coarsest vertical step, columns 0 to 3.
  for (int column = 0; column < 4; ++column) {
    const SHORT a = at(0, column);
    const SHORT b = at(1, column);
    at(0, column) = ShiftRight(AddSat(a, b), 1);
    at(1, column) = ShiftRight(SubSat(a, b), 1);
  }
  // 5. Level-2 horizontal, rows 0 and 1; 6. level-1 horizontal, rows 0 to 3.
  for (int row = 0; row < 2; ++row) SynthesizeHorizontal(Line{&at(row, 0), 1}, 2, true);
  for (int row = 0; row < 4; ++row) SynthesizeHorizontal(Line{&at(row, 0), 1}, 4, false);
  // 7. Level-2 vertical over rows 0 to 3; 8. level-1 vertical over rows 0 to 7.
  for (int column = 0; column < 8; ++column) SynthesizeVerticalHalved(Line{&at(0, column), width}, 2);
  for (int column = 0; column < 8; ++column) SynthesizeVerticalHalved(Line{&at(0, column), width}, 4);
  // 9. The luma unit's horizontal high band gets the level-1 vertical step alone; the colour
  // conversion's horizontal synthesis combines it with columns 0 to 7.
  if (component == kCoreLuma) {
    for (int column = 8; column < 16; ++column) SynthesizeVerticalHalved(Line{&at(0, column), width}, 4);
  }
}

}  // namespace

void InverseBlockTransformShifted(int component, SHORT* quarter, int qA, int qB, int qC, int qD) {
  const int quantisers[4] = {qA, qB, qC, qD};
  InverseBlockTransform(component, quarter, quantisers, kShifted, nullptr);
}

void InverseBlockTransformSingle(int component, SHORT* quarter, int qA, int qB, int qC, int qD) {
  const int quantisers[4] = {qA, qB, qC, qD};
  InverseBlockTransform(component, quarter, quantisers, kSingle, nullptr);
}

void InverseBlockTransformStepped(int component, SHORT* quarter, int qA, int qB, int qC, int qD,
                                  const CoreStepTable& steps) {
  const int quantisers[4] = {qA, qB, qC, qD};
  InverseBlockTransform(component, quarter, quantisers, kStepped, &steps);
}
