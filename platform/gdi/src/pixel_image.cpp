#include "pixel_image.h"

#include "gdi_objects.h"

namespace lumora::gdi {

int Image::BytesPerPixel() const {
  switch (format) {
    case AV_PIX_FMT_PAL8: return 1;
    case AV_PIX_FMT_RGB555LE:
    case AV_PIX_FMT_RGB565LE: return 2;
    case AV_PIX_FMT_BGR24: return 3;
    default: return 4;
  }
}

Image Image::Sub(int x, int y, int w, int h) const {
  Image part = *this;
  part.top = At(x, y);
  part.width = w;
  part.height = h;
  return part;
}

AVPixelFormat FormatForBits(int bitsPerPixel) {
  // The fourth byte of a 32-bit BI_RGB pixel is unused by GDI; libswscale calls that BGR0.
  return bitsPerPixel == 24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGR0;
}

Image ImageOf(const Bitmap& bitmap) {
  Image image;
  image.top = bitmap.Row(0);
  image.stride = bitmap.bottomUp ? -bitmap.stride : bitmap.stride;
  image.width = bitmap.width;
  image.height = bitmap.height;
  image.format = FormatForBits(bitmap.bitsPerPixel);
  return image;
}

}  // namespace lumora::gdi
