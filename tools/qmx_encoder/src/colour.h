// Pictures as studio-range YCbCr planes of floating-point samples (no rounding before the
// field targets are formed).
#pragma once

#include <vector>

#include "qmxenc/encoder.h"

namespace qmxenc {

struct YCbCrPlanes {
  int width = 0;
  int height = 0;
  std::vector<float> y, cb, cr;
};

// RGB goes through the exact inverse of the decoder's 6-bit colour equations (74, 129, 52, 25
// and 102 sixty-fourths), so that a colour decodes as itself apart from rounding; half a level
// is added for the decoder's final shift, which rounds down.
YCbCrPlanes ToYCbCr(const Picture& picture);

}  // namespace qmxenc
