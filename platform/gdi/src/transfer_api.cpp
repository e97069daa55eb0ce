// The bit-block transfer functions.
#include <wingdi.h>

#include <cstdlib>

#include "blit.h"
#include "dib_format.h"
#include "gdi_objects.h"

using namespace lumora::gdi;

namespace {

// The source of a DC: its bitmap, or null for the screen (which reads as black).
bool SourceOf(HDC hdcSrc, DWORD rop, Image& image, const Image*& source) {
  source = nullptr;
  if (!RopUsesSource(rop)) return true;
  DeviceContext* dc = FindDC(hdcSrc);
  if (dc == nullptr) return false;
  if (TargetImage(*dc, image)) source = &image;
  return true;
}

BOOL StretchBltLocked(HDC hdcDest, BlitRect dst, HDC hdcSrc, BlitRect src, DWORD rop) {
  BlitRequest request;
  request.target = FindDC(hdcDest);
  Image image;
  if (request.target == nullptr || !SourceOf(hdcSrc, rop, image, request.source)) return FALSE;
  request.dst = dst;
  request.src = src;
  request.rop = rop;
  if (request.source == nullptr) request.src = BlitRect{0, 0, dst.width, dst.height};
  return Blit(request) ? TRUE : FALSE;
}

// Bottom-up DIBs count source rows from their bottom edge, as StretchDIBits and
// SetDIBitsToDevice take them; this gives the top edge of such a rectangle counted from the
// top. (The picture is not turned over: only the rectangle's place changes.)
int TopRowOf(const DibFormat& dib, int ySrc, int height) {
  return dib.bottomUp ? dib.height - ySrc - height : ySrc;
}

}  // namespace

extern "C" {

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  auto lock = LockGdi();
  return StretchBltLocked(hdc, BlitRect{x, y, cx, cy}, hdcSrc, BlitRect{x1, y1, cx, cy}, rop);
}

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop) {
  auto lock = LockGdi();
  return StretchBltLocked(hdcDest, BlitRect{xDest, yDest, wDest, hDest}, hdcSrc, BlitRect{xSrc, ySrc, wSrc, hSrc},
                          rop);
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  if (RopUsesSource(rop)) return FALSE;
  auto lock = LockGdi();
  return StretchBltLocked(hdc, BlitRect{x, y, w, h}, nullptr, BlitRect{0, 0, w, h}, rop);
}

int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                         int SrcWidth, int SrcHeight, const VOID* lpBits, const BITMAPINFO* lpbmi, UINT iUsage,
                         DWORD rop) {
  DibFormat dib;
  if (RopUsesSource(rop) && (lpBits == nullptr || !(ParseDib(lpbmi, iUsage, dib) || ParsePlanarDib(lpbmi, dib)))) {
    return 0;
  }
  auto lock = LockGdi();
  BlitRequest request;
  request.target = FindDC(hdc);
  if (request.target == nullptr) return 0;
  Image image;
  if (RopUsesSource(rop)) {
    image = dib.ImageOver(lpBits);
    request.source = &image;
  }
  request.dst = BlitRect{xDest, yDest, DestWidth, DestHeight};
  request.src = BlitRect{xSrc, TopRowOf(dib, ySrc, SrcHeight), SrcWidth, SrcHeight};
  request.rop = rop;
  if (!Blit(request)) return 0;
  return std::abs(SrcHeight);
}

// The bits hold cLines DIB lines from StartScan on; only the part of the source rectangle
// they cover is drawn, so a caller can send a picture band by band.
int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan,
                             UINT cLines, const VOID* lpvBits, const BITMAPINFO* lpbmi, UINT ColorUse) {
  DibFormat dib;
  if (lpvBits == nullptr || !ParseDib(lpbmi, ColorUse, dib) || w > INT32_MAX || h > INT32_MAX) return 0;
  if (StartScan >= static_cast<UINT>(dib.height) || cLines == 0) return 0;
  cLines = std::min<UINT>(cLines, static_cast<UINT>(dib.height) - StartScan);
  auto lock = LockGdi();
  BlitRequest request;
  request.target = FindDC(hdc);
  if (request.target == nullptr) return 0;
  // The band as an image of its own, and the source rectangle in its rows.
  DibFormat band = dib;
  band.height = static_cast<int>(cLines);
  Image image = band.ImageOver(lpvBits);
  int bandTop = TopRowOf(dib, static_cast<int>(StartScan), static_cast<int>(cLines));
  int srcTop = TopRowOf(dib, ySrc, static_cast<int>(h));
  request.source = &image;
  request.dst = BlitRect{xDest, yDest, static_cast<int>(w), static_cast<int>(h)};
  request.src = BlitRect{xSrc, srcTop - bandTop, static_cast<int>(w), static_cast<int>(h)};
  request.rop = SRCCOPY;
  if (!Blit(request)) return 0;
  return static_cast<int>(cLines);
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
  auto lock = LockGdi();
  DeviceContext* dc = FindDC(hdc);
  Image image;
  if (dc == nullptr || !TargetImage(*dc, image) || x < 0 || y < 0 || x >= image.width || y >= image.height) {
    return CLR_INVALID;
  }
  const uint8_t* p = image.At(x, y);
  return RGB(p[2], p[1], p[0]);
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
  auto lock = LockGdi();
  DeviceContext* dc = FindDC(hdc);
  Image image;
  if (dc == nullptr || !TargetImage(*dc, image) || x < 0 || y < 0 || x >= image.width || y >= image.height) {
    return static_cast<COLORREF>(-1);
  }
  uint8_t* p = image.At(x, y);
  p[0] = GetBValue(color);
  p[1] = GetGValue(color);
  p[2] = GetRValue(color);
  return color & 0xFFFFFF;
}

}  // extern "C"

