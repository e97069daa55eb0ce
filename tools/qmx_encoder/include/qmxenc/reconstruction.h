// What the recorders' decoder computes from the coefficients, modelled bit for bit in signed
// 16-bit arithmetic: dequantisation, level offsets and the block synthesis, the temporal
// combination of the four fields, the horizontal luma synthesis of a field line, and the
// predictor of the luma detail lines. The encoder needs it to code the detail lines against the
// luma the decoder will really have; the tests check it against worked examples.
#pragma once

#include <cstdint>

namespace qmxenc {

// Luma quarters are 8 rows of 16 values (columns 8-15 are the horizontal high band), chroma
// quarters 8 rows of 8.
enum Component { kLuma = 0, kCr = 1, kCb = 2 };
constexpr int kQuarterColumns[3] = {16, 8, 8};
constexpr int kQuarterValues[3] = {128, 64, 64};

// Shifted: coding modes 0 and 1. Single: coding mode 2 with the single-picture flag. Stepped:
// coding mode 2 otherwise (dequantisation by the step table).
enum class TransformVariant { Shifted, Single, Stepped };
enum class TemporalKind { None, Pairwise, FourPoint };

// The 24 quantiser steps of coding mode 2, indexed by the quantiser byte.
extern const int kStepTable[24];

int16_t Sat16(int value);
int16_t Wrap16(int value);

// The factor a region's values are multiplied by under `quantiser`: a power of two for the
// shifting variants (0 outside 0..15), the step table's entry for the stepped one (0 outside
// 0..23). 0 means the region always decodes to zero.
int DequantiserStep(TransformVariant variant, int quantiser);

// The value the decoder adds to the first coefficient after dequantisation.
int LevelOffset(TransformVariant variant, int component);

// The inverse block transform of one quarter in place, with the quantisers of its regions
// {rows 0-3 columns 0-7, rows 4-7 columns 0-7, rows 0-3 columns 8-15, rows 4-7 columns 8-15}.
void InverseBlockTransform(TransformVariant variant, int component, int16_t* quarter,
                           const int quantisers[4]);

// Combines the four fields' quarters value by value (additions saturate, subtractions wrap).
void InverseTemporal(TemporalKind kind, int16_t* const quarters[4], int count);

// One unit position of one component: `quarters[f]` holds field f's gathered coefficients and
// receives its samples; `quantisers[f]` are field f's four region quantisers.
void ReconstructUnit(int component, TransformVariant variant, TemporalKind temporal,
                     const int quantisers[4][4], int16_t quarters[4][128]);

// The horizontal synthesis of a field plane's luma line in place: 384 samples (unit u's low
// band at 16u..16u+7, its high band at 16u+8..16u+15) become 384 plain samples at twice the
// 8-bit scale. `after` are the plane's samples 384 and 392, which only reach sample 383.
void SynthesizeLumaLine(int16_t* line, int16_t after384 = 0, int16_t after392 = 0);

// The detail predictor term P[j] >> 3 of a synthesized luma line `x` (j = 0..382): the
// unsigned saturating difference x[j-1] - x[j+1], 0 at the start of the line, and at sample
// 192 the value of sample 184, carried across the skipped middle of the line.
int16_t DetailPredictor(const int16_t* x, int j);

}  // namespace qmxenc
