// Built with AVX2 enabled (see src/CMakeLists.txt): nothing here may run before the processor
// check of the kernel sets has chosen the AVX2 set.
#include "qmx/core/core_kernels_avx2.h"

#if defined(__AVX2__)

#include <immintrin.h>

#include "qmx/core/block_lifting_lanes.h"

namespace {

// Row r of two quarters: the first in the low half, the second in the high half.
__m256i LoadPair(const SHORT* first, const SHORT* second) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(second)), 1);
}

void StorePair(SHORT* first, SHORT* second, __m256i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(first), _mm256_castsi256_si128(v));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(second), _mm256_extracti128_si256(v, 1));
}

// The factors of a region for eight columns (positions c mod 4 twice), of each quarter.
__m256i FactorPair(const SHORT* first, const SHORT* second) {
  const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(first));
  const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(second));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(a, a)), _mm_unpacklo_epi64(b, b), 1);
}

__attribute__((always_inline)) inline void TransformPair(bool luma, int width, const SHORT* first, const SHORT* second, const SHORT* const* firstFactors,
                   const SHORT* const* secondFactors, __m256i offset, bool halvingCoarsest, SHORT* const* firstRows,
                   SHORT* const* secondRows) {
  __m256i low[8];
  for (int row = 0; row < 8; ++row) {
    const int region = row < 4 ? 0 : 1;
    low[row] = lanes::Mul(LoadPair(first + row * width, second + row * width),
                          FactorPair(firstFactors[region], secondFactors[region]));
  }
  lanes::LowBandSteps(low, offset, halvingCoarsest);
  if (luma) {
    // Columns 8-15 (the horizontal high band): dequantisation and the level-1 vertical step.
    __m256i high[8];
    for (int row = 0; row < 8; ++row) {
      const int region = row < 4 ? 2 : 3;
      high[row] = lanes::Mul(LoadPair(first + row * width + 8, second + row * width + 8),
                             FactorPair(firstFactors[region], secondFactors[region]));
    }
    lanes::VerticalHalved(high, 4);
    for (int row = 0; row < 8; ++row) StorePair(firstRows[row] + 8, secondRows[row] + 8, high[row]);
  }
  for (int row = 0; row < 8; ++row) StorePair(firstRows[row], secondRows[row], low[row]);
}

}  // namespace

void CoreUnitTransformAvx2(int component, const SHORT* block, const SHORT* const factors[4][4], SHORT levelOffset,
                           bool halvingCoarsest, SHORT* const rows[4][8]) {
  const bool luma = component == 0;
  const int width = luma ? 16 : 8;
  const __m256i offset = _mm256_broadcastsi128_si256(_mm_cvtsi32_si128(static_cast<WORD>(levelOffset)));
  for (int q = 0; q < 4; q += 2) {
    TransformPair(luma, width, block + q * 8 * width, block + (q + 1) * 8 * width, factors[q], factors[q + 1], offset,
                  halvingCoarsest, rows[q], rows[q + 1]);
  }
}

#endif
