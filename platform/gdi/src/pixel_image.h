// A rectangle of pixels as libswscale sees it: the top row's address, the signed distance to
// the next row down (negative for bottom-up DIBs), the size and the pixel format. A planar
// YCbCr image (full-range samples) has its two chroma planes besides, subsampled by the format.
#pragma once

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <cstddef>
#include <cstdint>

namespace lumora::gdi {

struct Image {
  uint8_t* top = nullptr;
  ptrdiff_t stride = 0;
  int width = 0;
  int height = 0;
  AVPixelFormat format = AV_PIX_FMT_NONE;
  const uint32_t* palette = nullptr;  // 256 entries for AV_PIX_FMT_PAL8
  uint8_t* chroma[2] = {nullptr, nullptr};  // Cb and Cr of a planar image, top row first
  ptrdiff_t chromaStride = 0;

  // A planar YCbCr (or its greyscale sibling) image, which only a scaler reads.
  bool Planar() const;
  int BytesPerPixel() const;
  uint8_t* Row(int y) const { return top + y * stride; }
  uint8_t* At(int x, int y) const { return Row(y) + x * BytesPerPixel(); }
  // The part [x, x+w) x [y, y+h); the caller keeps it inside. A planar image's chroma part
  // starts at the chroma sample that covers (x, y).
  Image Sub(int x, int y, int w, int h) const;
};

struct Bitmap;
// The whole bitmap, top row first.
Image ImageOf(const Bitmap& bitmap);
AVPixelFormat FormatForBits(int bitsPerPixel);

}  // namespace lumora::gdi
