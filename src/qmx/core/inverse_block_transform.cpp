#include "qmx/core/inverse_block_transform.h"

#include "qmx/core/sample_arithmetic.h"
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
  // 1. Dequantisation, region by region.
  SHORT shifts[4][4];
  const SHORT* factors[4];
  for (int region = 0; region < 4; ++region)
    factors[region] = RegionFactors(quantisers[region], variant, steps, shifts[region]);
  kernels.dequantise(component, quarter, factors);
  // 2. to 6. The level offset on the mean, the horizontal steps and the coarsest vertical one.
  kernels.horizontalSteps(component, quarter, component == kCoreLuma ? variant.lumaOffset : variant.chromaOffset,
                          variant.halvingCoarsest);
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
