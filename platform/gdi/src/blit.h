// The one engine behind BitBlt, StretchBlt, StretchDIBits, SetDIBitsToDevice and PatBlt: maps
// a source rectangle onto a destination rectangle (negative sizes mirror, as on Windows),
// clips both to their images, scales through libswscale and combines source, brush pattern
// and destination by the ternary raster operation.
#pragma once

#include <wingdi.h>

#include "gdi_objects.h"
#include "pixel_image.h"

namespace lumora::gdi {

struct BlitRect {
  int x, y, width, height;
};

struct BlitRequest {
  DeviceContext* target = nullptr;
  BlitRect dst{};
  const Image* source = nullptr;  // null when the operation reads no source (or the screen)
  BlitRect src{};
  DWORD rop = SRCCOPY;
};

// Coordinates beyond this magnitude are refused, so that no sum of them can overflow.
constexpr int kCoordinateLimit = 1 << 28;
inline bool InRange(int v) { return v > -kCoordinateLimit && v < kCoordinateLimit; }

bool RopUsesSource(DWORD rop);
bool RopUsesPattern(DWORD rop);
bool Blit(const BlitRequest& request);

// The destination image of a memory DC; false for the screen, which keeps no pixels.
bool TargetImage(const DeviceContext& dc, Image& out);

}  // namespace lumora::gdi
