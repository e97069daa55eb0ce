// The forward transforms, each the exact integer inverse of the decoder's synthesis steps (as
// long as nothing saturates): the horizontal luma analysis of a field line and the block
// analysis of one quarter. Quantising their results is the only loss, save one bit of the
// coarsest horizontal step of the shifting variant, which cannot carry a sum and a difference
// of odd parity.
#pragma once

#include "qmxenc/reconstruction.h"

namespace qmxenc {

// x: 384 samples at twice the 8-bit scale. low, high: 192 values each, the bands that the
// decoder's luma synthesis turns back into x.
void AnalyseLumaLine(const int* x, int* low, int* high);

// One quarter in place (rows of 16 values for luma, 8 for chroma), the decoder's level offset
// taken off the first coefficient.
void ForwardBlockTransform(TransformVariant variant, int component, int* quarter);

}  // namespace qmxenc
