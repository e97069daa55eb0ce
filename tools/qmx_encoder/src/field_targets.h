// The four fields as the decoder's field lines should come out: per line 384 luma samples and
// 192 samples of each colour difference, all at twice the 8-bit scale, in two strips (luma
// 0-191 and 192-383, chroma 0-95 and 96-191) of which the first 180 luma and 90 chroma
// samples are shown as 360 pixels. Coding modes 0 and 1 show a luma sample at every even pixel
// and interpolate the odd ones; mode 2 keeps the sum of each pixel pair and codes the
// difference in the detail lines.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "colour.h"

namespace qmxenc {

constexpr int kLineLuma = 384;
constexpr int kLineChroma = 192;
constexpr int kUnitsPerLine = 24;

struct FieldTargets {
  int lines = 0;
  std::vector<int> luma;                // lines x 384
  std::vector<int> cr, cb;              // lines x 192
  std::vector<float> lumaDifference;    // lines x 384: pixel 2j minus pixel 2j + 1 (mode 2)
};

int FieldLines(LineStandard standard);

// The fields that carry pictures: all four, or field 0 alone with the single-picture flag.
int CodedFieldCount(const EncoderOptions& options);

// `pictures` as EncodeGroup takes them (already checked for size and count).
std::array<FieldTargets, 4> BuildFieldTargets(const std::vector<YCbCrPlanes>& pictures,
                                              const EncoderOptions& options);

}  // namespace qmxenc
