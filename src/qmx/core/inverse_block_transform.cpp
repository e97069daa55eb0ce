#include "qmx/core/inverse_block_transform.h"

#include "qmx/core/block_lifting.h"
#include "qmx/core/core_kernels.h"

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

struct Variant {
  bool stepped;  // multiplied by the step table, else shifted left
  SHORT lumaOffset;
  SHORT chromaOffset;
  bool halvingCoarsest;
};

constexpr Variant kShifted = {false, 0, 2048, false};
constexpr Variant kSingle = {false, 8192, 4096, true};
constexpr Variant kStepped = {true, 8192, 4096, true};

constexpr SHORT kNoFactor[4] = {0, 0, 0, 0};

// A shift of 0..15 is a multiplication by 2^shift (whose low 16 bits are those of the shifted
// value); other shifts clear the region. A step outside the table's 24 entries clears it too.
const SHORT* RegionFactors(int quantiser, const Variant& variant, const CoreStepTable* steps, SHORT* shift) {
  if (variant.stepped) return quantiser >= 0 && quantiser < kCoreStepCount ? (*steps)[quantiser] : kNoFactor;
  if (quantiser < 0 || quantiser >= 16) return kNoFactor;
  for (int i = 0; i < 4; ++i) shift[i] = static_cast<SHORT>(1 << quantiser);  // 1 << 15 is -32768
  return shift;
}

void InverseBlockTransform(int component, SHORT* quarter, const int quantisers[4], const Variant& variant,
                           const CoreStepTable* steps) {
  const DecoderCoreKernels& kernels = CoreKernels();
  const int width = CoreQuarterWidth(component);
  auto at = [quarter, width](int row, int column) -> SHORT& { return quarter[row * width + column]; };

  // 1. Dequantisation, region by region.
  SHORT shifts[4][4];
  const SHORT* factors[4];
  for (int region = 0; region < 4; ++region)
    factors[region] = RegionFactors(quantisers[region], variant, steps, shifts[region]);
  kernels.dequantise(component, quarter, factors);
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
  for (int row = 0; row < 2; ++row) SynthesizeHorizontal(LiftingLine{&at(row, 0), 1}, 2, true);
  for (int row = 0; row < 4; ++row) SynthesizeHorizontal(LiftingLine{&at(row, 0), 1}, 4, false);
  // 7. Level-2 vertical over rows 0 to 3; 8. level-1 vertical over rows 0 to 7; 9. for luma the
  // horizontal high band (columns 8-15) takes step 8 alone: the colour conversion's horizontal
  // synthesis combines it with columns 0 to 7.
  kernels.verticalSteps(component, quarter);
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
