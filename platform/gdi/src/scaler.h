// Moves pixels from one image to another of any size through libswscale, the way the stretch
// mode asks: HALFTONE averages areas when shrinking (SWS_AREA) and interpolates bilinearly
// when enlarging (no overshoot at hard edges, as GDI's halftoning has none); every other mode
// takes the nearest pixel (SWS_POINT). A HALFTONE shrink of packed 24- or 32-bit pixels by
// whole factors takes block means of our own instead (block_shrink.h). Same size and format is
// a plain row copy. A planar YCbCr source (wingdi.h's J420 family) goes onto a 24- or 32-bit
// target.
#pragma once

#include "pixel_image.h"

namespace lumora::gdi {

// False when libswscale cannot convert between the two formats or sizes.
bool ScaleImage(const Image& src, const Image& dst, int stretchMode);

}  // namespace lumora::gdi
