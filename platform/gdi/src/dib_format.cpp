/*
 * Turns a BITMAPINFO header into a DibFormat and then lays an Image over the caller's bits.
 * ParseDib handles packed and palette DIBs, ParsePlanarDib the YCbCr ones; both check the header
 * before filling in size, stride and pixel format. ImageOver and ImageSize then work from those
 * fields alone, and chromaX decides between them: 0 means packed, anything else planar. No pixels
 * are copied, so an Image is usable only as long as the bits it was laid over.
 */
#include "dib_format.h"

#include <cstdlib>
#include <cstring>

namespace lumora::gdi {
namespace {

// The largest DIB accepted: enough for 16k x 16k at 32 bits, small enough that sizes fit in
// the 32-bit fields of the headers.
constexpr int64_t kMaxImageBytes = int64_t{1} << 31;

// The masks follow the header; for a BITMAPV4/V5 header they are its own fields at the same
// place (offset 40), so reading them there serves every header version.
const DWORD* MasksOf(const BITMAPINFO* bmi) {
  return reinterpret_cast<const DWORD*>(reinterpret_cast<const BYTE*>(bmi) + sizeof(BITMAPINFOHEADER));
}

// Picks the libswscale format for a bit depth and compression. The masks are read only for
// BI_BITFIELDS, since with BI_RGB the bytes at that place may be palette entries or not belong to
// the header at all. Mask sets other than the three listed are refused, not converted.
bool PixelFormatOf(const BITMAPINFO* bmi, int bits, DWORD compression, AVPixelFormat& format) {
  const DWORD* masks = MasksOf(bmi);
  if (compression == BI_RGB) {
    switch (bits) {
      case 8: format = AV_PIX_FMT_PAL8; return true;
      case 16: format = AV_PIX_FMT_RGB555LE; return true;
      case 24: format = AV_PIX_FMT_BGR24; return true;
      case 32: format = AV_PIX_FMT_BGR0; return true;
      default: return false;
    }
  }
  if (compression != BI_BITFIELDS) return false;
  if (bits == 16 && masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F) {
    format = AV_PIX_FMT_RGB565LE;
    return true;
  }
  if (bits == 16 && masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F) {
    format = AV_PIX_FMT_RGB555LE;
    return true;
  }
  if (bits == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF) {
    format = AV_PIX_FMT_BGR0;
    return true;
  }
  return false;
}

void ReadPalette(const BITMAPINFO* bmi, DibFormat& out) {
  DWORD used = bmi->bmiHeader.biClrUsed;
  // A count of 0 means a full table of 256 entries; larger counts are cut to the size of
  // out.palette. The caller's header must really be followed by that many colours.
  if (used == 0 || used > 256) used = 256;
  const auto* colors = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(bmi) + bmi->bmiHeader.biSize);
  for (DWORD i = 0; i < used; ++i) {
    // Blue goes in the lowest byte and alpha is forced to opaque: red 0x11, green 0x22, blue 0x33
    // becomes 0xFF112233.
    out.palette[i] = colors[i].rgbBlue | (colors[i].rgbGreen << 8) | (colors[i].rgbRed << 16) | (0xFFu << 24);
  }
}

}  // namespace

// Rounds the bits of a row up to whole 32-bit words. Three pixels at 24 bits are 72 bits: (72 +
// 31) / 32 = 3 words, so 12 bytes.
ptrdiff_t DibStride(int width, int bitsPerPixel) {
  return ((static_cast<ptrdiff_t>(width) * bitsPerPixel + 31) / 32) * 4;
}

// Bytes taken by all planes. Each of the two chroma planes has luma / (chromaX * chromaY) bytes,
// so a 4 x 2 image with 2 x 2 subsampling needs 8 + 16 / 4 = 12.
size_t DibFormat::ImageSize() const {
  const size_t luma = static_cast<size_t>(stride) * static_cast<size_t>(height);
  if (chromaX == 0) return luma;
  return format == AV_PIX_FMT_GRAY8 ? luma : luma + 2 * luma / static_cast<size_t>(chromaX * chromaY);
}

Image DibFormat::ImageOver(const void* bits) const {
  Image image;
  auto* base = static_cast<uint8_t*>(const_cast<void*>(bits));
  if (chromaX != 0) {  // planar: top-down, the chroma planes behind the Y plane
    image.top = base;
    image.stride = stride;
    image.width = width;
    image.height = height;
    image.format = format;
    if (format != AV_PIX_FMT_GRAY8) {
      const size_t chromaPlane = static_cast<size_t>(stride / chromaX) * static_cast<size_t>(height / chromaY);
      image.chroma[0] = base + static_cast<size_t>(stride) * height;
      image.chroma[1] = image.chroma[0] + chromaPlane;
      image.chromaStride = stride / chromaX;
    }
    return image;
  }
  // A bottom-up DIB stores its last row first, so the image starts at the final stored row and
  // walks backwards. With 3 rows of 12 bytes, top is base + 24 and the stride is -12.
  image.top = bottomUp ? base + (height - 1) * stride : base;
  image.stride = bottomUp ? -stride : stride;
  image.width = width;
  image.height = height;
  image.format = format;
  // The palette is not copied: it points into this DibFormat, which must outlive the image.
  image.palette = format == AV_PIX_FMT_PAL8 ? palette : nullptr;
  return image;
}

// Fields of out may already be written when this returns false, so use them only on success.
// chromaX is not touched and must come in as 0, or the result is taken for a planar DIB.
bool ParseDib(const BITMAPINFO* bmi, UINT usage, DibFormat& out) {
  if (bmi == nullptr || bmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return false;
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  // INT32_MIN is refused because its absolute value does not fit in an int.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN || h.biPlanes != 1) return false;
  if (!PixelFormatOf(bmi, h.biBitCount, h.biCompression, out.format)) return false;
  if (out.format == AV_PIX_FMT_PAL8 && usage != DIB_RGB_COLORS) return false;
  out.width = h.biWidth;
  out.height = std::abs(h.biHeight);
  out.bottomUp = h.biHeight > 0;
  out.bitsPerPixel = h.biBitCount;
  out.stride = DibStride(out.width, out.bitsPerPixel);
  if (static_cast<int64_t>(out.stride) * out.height > kMaxImageBytes) return false;
  if (out.format == AV_PIX_FMT_PAL8) ReadPalette(bmi, out);
  return true;
}

bool ParsePlanarDib(const BITMAPINFO* bmi, DibFormat& out) {
  struct Planar {
    DWORD fourcc;
    AVPixelFormat format;
    int chromaX, chromaY;
  };
  // libswscale's formats of the same layout; the range (full) is set where they are scaled.
  static constexpr Planar kPlanar[] = {
      {BI_J420, AV_PIX_FMT_YUV420P, 2, 2}, {BI_J422, AV_PIX_FMT_YUV422P, 2, 1}, {BI_J444, AV_PIX_FMT_YUV444P, 1, 1},
      {BI_J440, AV_PIX_FMT_YUV440P, 1, 2}, {BI_J411, AV_PIX_FMT_YUV411P, 4, 1}, {BI_J400, AV_PIX_FMT_GRAY8, 1, 1},
  };
  if (bmi == nullptr || bmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return false;
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN || h.biPlanes != 1) return false;
  for (const Planar& p : kPlanar) {
    if (h.biCompression != p.fourcc) continue;
    out.width = h.biWidth;
    out.height = std::abs(h.biHeight);
    // The chroma planes are sized by plain division, so a size that does not divide evenly would
    // lose samples at the edge. With 2 x 2 subsampling, a width of 5 is refused.
    if (out.width % p.chromaX != 0 || out.height % p.chromaY != 0) return false;
    // A third of the limit, because a 4:4:4 image has three planes of full size.
    if (static_cast<int64_t>(out.width) * out.height > kMaxImageBytes / 3) return false;
    // Planar rows run top-down whatever the sign of biHeight, and they are not padded: the stride
    // is the width itself.
    out.bottomUp = false;
    out.bitsPerPixel = 8;
    out.stride = out.width;
    out.format = p.format;
    out.chromaX = p.chromaX;
    out.chromaY = p.chromaY;
    return true;
  }
  return false;
}

// Planar formats carry 8 bits per pixel here, so this test refuses them along with palette and
// 16-bit DIBs.
bool IsSurfaceFormat(const DibFormat& format) {
  return format.bitsPerPixel == 24 || format.bitsPerPixel == 32;
}

}  // namespace lumora::gdi
