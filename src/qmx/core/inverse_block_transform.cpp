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

constexpr Variant kVariants[3] = {
    {false, 0, 2048, false},    // shifted
    {false, 8192, 4096, true},  // single
    {true, 8192, 4096, true},   // stepped
};

constexpr SHORT kNoFactor[4] = {0, 0, 0, 0};

// A shift of 0..15 is a multiplication by 2^shift (whose low 16 bits are those of the shifted
// value); other shifts clear the region. A step outside the table's 24 entries clears it too.
const SHORT* RegionFactors(int quantiser, const Variant& variant, const CoreStepTable* steps, SHORT* shift) {
  if (variant.stepped) return quantiser >= 0 && quantiser < kCoreStepCount ? (*steps)[quantiser] : kNoFactor;
  if (quantiser < 0 || quantiser >= 16) return kNoFactor;
  for (int i = 0; i < 4; ++i) shift[i] = static_cast<SHORT>(1 << quantiser);  // 1 << 15 is -32768
  return shift;
}

// The factors of regions A to D and the level offset of a quarter.
SHORT QuarterFactors(const Variant& v, int component, const int quantisers[4], const CoreStepTable* steps,
                     SHORT shifts[4][4], const SHORT* factors[4]) {
  for (int region = 0; region < 4; ++region) factors[region] = RegionFactors(quantisers[region], v, steps, shifts[region]);
  return component == kCoreLuma ? v.lumaOffset : v.chromaOffset;
}

// 1. Dequantisation, region by region, then 2. to 9. (the level offset on the mean, the
// horizontal steps of rows 0-3, the vertical steps; the luma's horizontal high band in columns
// 8-15 takes step 8 alone: the colour conversion's horizontal synthesis combines it with columns
// 0 to 7), into the quarter itself.
void InPlace(CoreTransformVariant variant, int component, SHORT* quarter, int qA, int qB, int qC, int qD,
             const CoreStepTable* steps) {
  const int quantisers[4] = {qA, qB, qC, qD};
  SHORT shifts[4][4];
  const SHORT* factors[4];
  const Variant& v = kVariants[static_cast<int>(variant)];
  const SHORT offset = QuarterFactors(v, component, quantisers, steps, shifts, factors);
  const int width = CoreQuarterWidth(component);
  SHORT* rows[8];
  for (int row = 0; row < 8; ++row) rows[row] = quarter + row * width;
  CoreKernels().blockTransform(component, quarter, factors, offset, v.halvingCoarsest, rows);
}

}  // namespace

void InverseBlockTransformUnit(CoreTransformVariant variant, int component, const SHORT* block,
                               const int quantisers[4][4], const CoreStepTable* steps, SHORT* const rows[4][8]) {
  const Variant& v = kVariants[static_cast<int>(variant)];
  SHORT shifts[4][4][4];
  const SHORT* factors[4][4];
  SHORT offset = 0;
  for (int q = 0; q < 4; ++q) offset = QuarterFactors(v, component, quantisers[q], steps, shifts[q], factors[q]);
  CoreKernels().unitTransform(component, block, factors, offset, v.halvingCoarsest, rows);
}

void InverseBlockTransformShifted(int component, SHORT* quarter, int qA, int qB, int qC, int qD) {
  InPlace(CoreTransformVariant::kShifted, component, quarter, qA, qB, qC, qD, nullptr);
}

void InverseBlockTransformSingle(int component, SHORT* quarter, int qA, int qB, int qC, int qD) {
  InPlace(CoreTransformVariant::kSingle, component, quarter, qA, qB, qC, qD, nullptr);
}

void InverseBlockTransformStepped(int component, SHORT* quarter, int qA, int qB, int qC, int qD,
                                  const CoreStepTable& steps) {
  InPlace(CoreTransformVariant::kStepped, component, quarter, qA, qB, qC, qD, &steps);
}
