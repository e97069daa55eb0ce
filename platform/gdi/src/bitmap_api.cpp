// Bitmaps: DIB sections, device-compatible bitmaps, and copying DIB rows in and out.
#include <wingdi.h>

#include <errhandlingapi.h>
#include <winerror.h>

#include <cstring>
#include <new>

#include "dib_format.h"
#include "gdi_objects.h"
#include "scaler.h"

using namespace lumora::gdi;

namespace {

HBITMAP HandleOf(Bitmap* bitmap) { return reinterpret_cast<HBITMAP>(static_cast<GdiObject*>(bitmap)); }

// Zero-filled pixels, as Windows gives a new DIB section and a new compatible bitmap.
Bitmap* NewBitmap(int width, int height, int bitsPerPixel, bool bottomUp) {
  auto* bitmap = new Bitmap();
  bitmap->width = width;
  bitmap->height = height;
  bitmap->bitsPerPixel = bitsPerPixel;
  bitmap->bottomUp = bottomUp;
  bitmap->stride = DibStride(width, bitsPerPixel);
  // libswscale's vector readers load a little past the end of a source row; the slack keeps
  // those loads inside the allocation when the row is the last one in memory.
  constexpr size_t kScalerReadSlack = 64;
  size_t bytes = static_cast<size_t>(bitmap->stride) * static_cast<size_t>(height);
  bitmap->storage.reset(new (std::nothrow) uint8_t[bytes + kScalerReadSlack]());
  bitmap->bits = bitmap->storage.get();
  if (bitmap->bits == nullptr) {
    delete bitmap;
    return nullptr;
  }
  Register(bitmap);
  return bitmap;
}

HBITMAP Fail(DWORD error) {
  SetLastError(error);
  return nullptr;
}

bool ValidSize(int cx, int cy) {
  return cx > 0 && cy > 0 && static_cast<int64_t>(DibStride(cx, 32)) * cy <= (int64_t{1} << 31);
}

// The bitmap rows that DIB lines [start, start + lines) of a DIB `dibHeight` rows high cover,
// top row first: bottom-up DIBs count their lines from the bottom.
int FirstVisibleRow(const DibFormat& dib, UINT start, UINT lines) {
  return dib.bottomUp ? dib.height - static_cast<int>(start) - static_cast<int>(lines) : static_cast<int>(start);
}

// Clamps a request for DIB lines to the DIB; false when nothing is left.
bool ClampLines(const DibFormat& dib, UINT start, UINT& lines) {
  if (start >= static_cast<UINT>(dib.height)) return false;
  lines = std::min<UINT>(lines, static_cast<UINT>(dib.height) - start);
  return lines > 0;
}

// The image of `lines` DIB lines held in `bits`, top row first.
Image LinesImage(const DibFormat& dib, const void* bits, UINT lines) {
  DibFormat band = dib;
  band.height = static_cast<int>(lines);
  return band.ImageOver(bits);
}

int TransferRows(Bitmap& bitmap, const DibFormat& dib, UINT start, UINT lines, const void* bits, bool toBitmap) {
  if (!ClampLines(dib, start, lines)) return 0;
  int top = FirstVisibleRow(dib, start, lines);
  int first = std::max(top, 0);
  int last = std::min(top + static_cast<int>(lines), bitmap.height);
  int width = std::min(dib.width, bitmap.width);
  if (first >= last) return 0;
  Image band = LinesImage(dib, bits, lines).Sub(0, first - top, width, last - first);
  Image surface = ImageOf(bitmap).Sub(0, first, width, last - first);
  bool ok = toBitmap ? ScaleImage(band, surface, COLORONCOLOR) : ScaleImage(surface, band, COLORONCOLOR);
  return ok ? static_cast<int>(lines) : 0;
}

void DescribeInto(const Bitmap& bitmap, BITMAPINFOHEADER& h) {
  if (h.biBitCount == 0) {
    h.biBitCount = static_cast<WORD>(bitmap.bitsPerPixel);
    h.biCompression = BI_RGB;
    h.biWidth = bitmap.width;
    h.biHeight = bitmap.height;
  }
  h.biPlanes = 1;
  h.biSizeImage = static_cast<DWORD>(DibStride(h.biWidth, h.biBitCount) * std::abs(h.biHeight));
}

}  // namespace

extern "C" {

HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, VOID** ppvBits, HANDLE hSection,
                                DWORD offset) {
  (void)offset;
  if (ppvBits != nullptr) *ppvBits = nullptr;
  DibFormat dib;
  if (!ParseDib(pbmi, usage, dib) || !IsSurfaceFormat(dib) || hSection != nullptr) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  auto lock = LockGdi();
  if (hdc != nullptr && FindDC(hdc) == nullptr) return Fail(ERROR_INVALID_HANDLE);
  Bitmap* bitmap = NewBitmap(dib.width, dib.height, dib.bitsPerPixel, dib.bottomUp);
  if (bitmap == nullptr) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  bitmap->dibSection = true;
  bitmap->compression = pbmi->bmiHeader.biCompression;
  if (bitmap->compression == BI_BITFIELDS) {
    const auto* masks = reinterpret_cast<const DWORD*>(reinterpret_cast<const BYTE*>(pbmi) + sizeof(BITMAPINFOHEADER));
    std::copy(masks, masks + 3, bitmap->bitfields);
  }
  if (ppvBits != nullptr) *ppvBits = bitmap->bits;
  return HandleOf(bitmap);
}

// The screen and every memory DC are 32-bit colour devices; a compatible bitmap is top-down.
HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  auto lock = LockGdi();
  if (FindDC(hdc) == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (!ValidSize(cx, cy)) return Fail(ERROR_INVALID_PARAMETER);
  Bitmap* bitmap = NewBitmap(cx, cy, 32, false);
  return bitmap == nullptr ? Fail(ERROR_NOT_ENOUGH_MEMORY) : HandleOf(bitmap);
}

// 24- and 32-bit colour bitmaps; lpBits (optional) holds rows padded to 2 bytes, top first.
HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const VOID* lpBits) {
  if (nPlanes != 1 || (nBitCount != 24 && nBitCount != 32) || !ValidSize(nWidth, nHeight)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  auto lock = LockGdi();
  Bitmap* bitmap = NewBitmap(nWidth, nHeight, static_cast<int>(nBitCount), false);
  if (bitmap == nullptr) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  if (lpBits != nullptr) {
    size_t rowBytes = (static_cast<size_t>(nWidth) * nBitCount + 15) / 16 * 2;
    for (int y = 0; y < nHeight; ++y) {
      memcpy(bitmap->Row(y), static_cast<const uint8_t*>(lpBits) + y * rowBytes, static_cast<size_t>(nWidth) * nBitCount / 8);
    }
  }
  return HandleOf(bitmap);
}

int WINAPI SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const VOID* lpBits, const BITMAPINFO* lpbmi,
                     UINT ColorUse) {
  DibFormat dib;
  if (lpBits == nullptr || !ParseDib(lpbmi, ColorUse, dib)) return 0;
  auto lock = LockGdi();
  (void)hdc;
  Bitmap* bitmap = FindBitmap(hbm);
  if (bitmap == nullptr) return 0;
  return TransferRows(*bitmap, dib, start, cLines, lpBits, true);
}

// Without bits, fills in the header (the bitmap's own format when biBitCount is 0).
int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT usage) {
  if (lpbmi == nullptr || lpbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  auto lock = LockGdi();
  (void)hdc;
  Bitmap* bitmap = FindBitmap(hbm);
  if (bitmap == nullptr) return 0;
  if (lpvBits == nullptr) {
    DescribeInto(*bitmap, lpbmi->bmiHeader);
    return bitmap->height;
  }
  DibFormat dib;
  if (!ParseDib(lpbmi, usage, dib) || dib.format == AV_PIX_FMT_PAL8) return 0;
  // The rows are the bitmap's; the header only says how to lay them out.
  dib.width = bitmap->width;
  dib.height = bitmap->height;
  dib.stride = DibStride(dib.width, dib.bitsPerPixel);
  return TransferRows(*bitmap, dib, start, cLines, lpvBits, false);
}

}  // extern "C"
