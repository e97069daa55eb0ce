/*
 * Describes pixels for scaling: the size of a pixel, a rectangle within an image, and a bitmap
 * seen top row first. The images share the pixel memory they came from, so it must outlive them.
 */
#include "pixel_image.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include "gdi_objects.h"

namespace lumora::gdi {

int Image::BytesPerPixel() const {
  if (Planar()) return 1;  // of the Y plane
  switch (format) {
    case AV_PIX_FMT_PAL8: return 1;
    case AV_PIX_FMT_RGB555LE:
    case AV_PIX_FMT_RGB565LE: return 2;
    case AV_PIX_FMT_BGR24: return 3;
    default: return 4;
  }
}

// Greyscale has no chroma planes to tell it by, so its format is tested as well.
bool Image::Planar() const { return chroma[0] != nullptr || format == AV_PIX_FMT_GRAY8; }

Image Image::Sub(int x, int y, int w, int h) const {
  Image part = *this;
  part.width = w;
  part.height = h;
  if (!Planar()) {
    part.top = At(x, y);
    return part;
  }
  part.top = top + y * stride + x;
  const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(format);
  for (int i = 0; i < 2 && chroma[i] != nullptr; ++i) {
    // The shifts turn luma positions into chroma ones: at 4:2:0, (5, 3) maps to chroma sample (2,
    // 1).
    part.chroma[i] = chroma[i] + (y >> layout->log2_chroma_h) * chromaStride + (x >> layout->log2_chroma_w);
  }
  return part;
}

AVPixelFormat FormatForBits(int bitsPerPixel) {
  // The fourth byte of a 32-bit BI_RGB pixel is unused by GDI; libswscale calls that BGR0.
  return bitsPerPixel == 24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGR0;
}

Image ImageOf(const Bitmap& bitmap) {
  Image image;
  image.top = bitmap.Row(0);
  // For 10 bottom-up rows of 40 bytes, top is bits + 360 and the stride -40.
  image.stride = bitmap.bottomUp ? -bitmap.stride : bitmap.stride;
  image.width = bitmap.width;
  image.height = bitmap.height;
  image.format = FormatForBits(bitmap.bitsPerPixel);
  return image;
}

}  // namespace lumora::gdi
