// What a BITMAPINFO says about the bits that go with it.
#pragma once

#include <wingdi.h>

#include "pixel_image.h"

#include <cstdint>

namespace lumora::gdi {

struct DibFormat {
  int width = 0;
  int height = 0;  // rows, positive
  bool bottomUp = true;
  int bitsPerPixel = 0;
  ptrdiff_t stride = 0;  // rows padded to 4 bytes
  AVPixelFormat format = AV_PIX_FMT_NONE;
  uint32_t palette[256] = {};  // for 8-bit DIBs, as libswscale wants it (B, G, R, A bytes)
  // Planar YCbCr DIBs (the J420 family): how many times fewer chroma samples a row has, and
  // rows a plane; 0 when the DIB is not planar.
  int chromaX = 0;
  int chromaY = 0;

  // The image over the given bits, top row first.
  Image ImageOver(const void* bits) const;
  size_t ImageSize() const;
};

ptrdiff_t DibStride(int width, int bitsPerPixel);

// Uncompressed 8-, 16-, 24- and 32-bit DIBs (16 and 32 also with the standard BI_BITFIELDS
// masks); false for anything else (RLE, JPEG, PNG, FOURCC formats such as YV12, 1 and 4 bits,
// DIB_PAL_COLORS).
bool ParseDib(const BITMAPINFO* bmi, UINT usage, DibFormat& out);

// The planar YCbCr DIBs of wingdi.h (BI_J420 and its siblings), which only StretchDIBits
// reads; false for any other header.
bool ParsePlanarDib(const BITMAPINFO* bmi, DibFormat& out);

// The formats a DIB section or GetDIBits target may have: 24- and 32-bit only.
bool IsSurfaceFormat(const DibFormat& format);

}  // namespace lumora::gdi
