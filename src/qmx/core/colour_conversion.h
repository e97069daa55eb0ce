// One field line into RGB: the horizontal luma synthesis, the doubling of luma and chroma (or,
// in coding mode 2, the odd luma samples rebuilt from the line's detail entries), ITU-R BT.601
// studio-range YCbCr to RGB in 6-bit fixed point, and the horizontal thinning codes 2 to 4.
#pragma once

#include <windows.h>

#include "qmx/core/decoder_core_context.h"
#include "qmx/core/inverse_block_transform.h"

// One pixel, stored blue, green, red: y = (Y - 16) * 74, B = (y + cb * 129) >> 6,
// G = (y - (cr * 52 + cb * 25)) >> 6, R = (y + cr * 102) >> 6, clamped to 0..255; signed 16-bit
// steps, sums and differences saturating, products keeping their low 16 bits.
void ConvertYcbcrPixel(SHORT luma, SHORT cb, SHORT cr, BYTE* bgr);

// The inverse lifting of the line's LeGall 5/3 pair: unit u's samples 16u..16u+7 are the low
// band, 16u+8..16u+15 the high band; out come 384 plain samples. Reads up to sample 392 of the
// source (the detail-line buffer follows the line). Source and destination may be the same.
void SynthesizeLumaLine(const SHORT* source, SHORT* destination);

// Coding modes 0 and 1. Luma `x` (384 synthesized samples), chroma lines of 192. The left strip
// goes to `firstTarget`; the right strip follows it, or goes to `secondTarget` for 8-picture
// groups. Horizontal code 2, 3 or 4 keeps every second, third or fourth pixel.
void ConvertLineToRgb(const SHORT* luma, const SHORT* cr, const SHORT* cb, BYTE* firstTarget, BYTE* secondTarget,
                      int groupSize, int horizontalCode);

// Coding mode 2: luma pixel pairs are x +/- H with H = D * step + (P >> 3), D the detail line
// taken from `detailSlot` into `detailBuffer` (384 values), P the carried one-sided difference
// of the neighbours; the even chroma values are halved as unsigned values.
void ConvertDetailLineToRgb(const SHORT* luma, SHORT* detailBuffer, const SHORT* cr, const SHORT* cb,
                            BYTE* firstTarget, BYTE* secondTarget, int groupSize, int horizontalCode,
                            DecoderCoreSlot* detailSlot, const CoreStepTable& steps);

// The detail-line entries are placed up to this entry of a slot and no further.
constexpr int kCoreDetailEntryLimit = 4983;
