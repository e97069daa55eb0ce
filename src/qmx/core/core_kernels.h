// The decoder core's inner loops, once as plain 16-bit code (the reference) and over SIMD lanes
// (SSE2; where the processor has them, SSSE3 for the pixel interleave and AVX2 for the colour
// conversion and the unit transform); every set gives the same bits. Decoding takes the best set
// the build and the processor have.
#pragma once

#include <windows.h>

#include "qmx/core/decoder_core_gather.h"

struct DecoderCoreKernels {
  const char* name;
  // `count` chunks of 16 pixels (blue, green, red), one after the other, coding modes 0 and 1:
  // chunk k takes luma x[8k..8k+8] (x[8k+8] the right neighbour), chroma cb[4k..4k+4] and
  // cr[4k..4k+4], and writes bgr[48k..48k+47].
  void (*chunks)(const SHORT* x, const SHORT* cb, const SHORT* cr, BYTE* bgr, int count);
  // Coding mode 2, likewise with x[8k..8k+9] and the detail values D[8k..8k+7]; x[-1] is never
  // read: the first sample takes the carried predictor, which becomes that of x[8 count].
  void (*detailChunks)(const SHORT* x, const SHORT* detail, SHORT step, SHORT* carried, const SHORT* cb,
                       const SHORT* cr, BYTE* bgr, int count);
  // The horizontal luma synthesis of one line (reads source samples 0..392).
  void (*synthesizeLuma)(const SHORT* source, SHORT* destination);
  // The inverse block transform of one quarter: every value times the factor of its region (A,
  // B, C, D) at its column position c mod 4, keeping the low 16 bits; the level offset added to
  // the mean (wrapping); the coarsest horizontal (halving or not) and vertical steps, the level-2
  // horizontal step of rows 0-1, the level-1 horizontal step of rows 0-3, the level-2 and level-1
  // vertical steps of columns 0-7 and the level-1 vertical step alone of luma columns 8-15.
  // Row r of the result goes to rows[r]; rows may be the quarter's own.
  void (*blockTransform)(int component, const SHORT* quarter, const SHORT* const factors[4], SHORT levelOffset,
                         bool halvingCoarsest, SHORT* const rows[8]);
  // The same for the four field quarters of a unit, quarter q at block + 8 q width (width 16
  // for luma, 8 for chroma), with its factors[q] and rows[q]; the rows lie outside the block.
  void (*unitTransform)(int component, const SHORT* block, const SHORT* const factors[4][4], SHORT levelOffset,
                        bool halvingCoarsest, SHORT* const rows[4][8]);
  void (*temporal)(CoreTemporalTransform transform, SHORT* blockBuffer, int values, int pitch);
};

const DecoderCoreKernels& ScalarCoreKernels();
// The best SIMD set of the build and the processor; nullptr when there is none.
const DecoderCoreKernels* SimdCoreKernels();
// Every SIMD set the build and the processor have, the best last (for tests and benchmarks).
int SimdCoreKernelSets(const DecoderCoreKernels* const** sets);

// The set decoding uses, and the switch for tests and benchmarks (not while a decode runs).
const DecoderCoreKernels& CoreKernels();
void UseCoreKernels(const DecoderCoreKernels& kernels);

// A unit's four quarters one after another through a set's one-quarter transform.
template <void (*kQuarter)(int, const SHORT*, const SHORT* const[4], SHORT, bool, SHORT* const[8])>
void CoreUnitTransformByQuarters(int component, const SHORT* block, const SHORT* const factors[4][4],
                                 SHORT levelOffset, bool halvingCoarsest, SHORT* const rows[4][8]) {
  const int quarterValues = component == 0 ? 128 : 64;
  for (int q = 0; q < 4; ++q) kQuarter(component, block + q * quarterValues, factors[q], levelOffset, halvingCoarsest, rows[q]);
}
