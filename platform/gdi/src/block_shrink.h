// HALFTONE shrinking of a packed 24- or 32-bit image whose size is a whole multiple of the
// target's on each axis (each axis its own factor, 1 allowed on one): every target pixel is the
// mean of its source block per byte, rounded to nearest, which is what area averaging comes to
// at whole ratios. libswscale's area scaler does the same within one level, several times
// slower on packed pixels. The fourth byte of a 32-bit pixel is averaged like the others, as
// libswscale does with it.
#pragma once

#include "pixel_image.h"

namespace lumora::gdi {

// False, with nothing written, when the pair is not such a shrink (formats, sizes).
bool ShrinkByWholeFactors(const Image& src, const Image& dst);

}  // namespace lumora::gdi
