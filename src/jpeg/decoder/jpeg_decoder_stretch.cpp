/*
 * Brings a decoded picture to the output size through GDI, on two paths that share one target
 * section. Prepare hands out the source section's memory, the caller fills it, and Fit scales or
 * places it; PreparePlanes hands out ordinary memory for the planes, which FitPlanes scales and
 * converts. The preparing call must come first, because the fitting call works from the headers,
 * DCs and memory it left behind. The rows returned belong to the stretcher and last only until the
 * target section is rebuilt or the stretcher is destroyed.
 */
#include "jpeg/decoder/jpeg_decoder_stretch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "jpeg/decoder/jpeg_decoder_dib.h"

namespace {

// The pixel memory belongs to the bitmap and goes with it at DeleteObject, so it is not freed
// separately.
HBITMAP MakeSection(HDC dc, const BITMAPINFOHEADER& header, BYTE** bits) {
  BITMAPINFO info{};
  info.bmiHeader = header;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  *bits = static_cast<BYTE*>(pixels);
  return bitmap;
}

// The height is negative for a top-down section, while row counts and blit sizes need it positive.
LONG Rows(const BITMAPINFOHEADER& header) { return std::abs(header.biHeight); }

}  // namespace

// A memory DC with the target's section, stretching in HALFTONE mode (the source DC, when
// there is one, is compatible with the same screen DC).
bool CJpegStretcher::MakeTarget(const StretchTarget& target, WORD bitCount, LONG signedHeight) {
  // The sign of the height takes part in the comparison: a 640 x 480 section is not reused for 640
  // x -480, because its rows are stored in the opposite order.
  if (m_target != nullptr && m_to.biWidth == target.width && m_to.biHeight == signedHeight && m_to.biBitCount == bitCount) {
    return true;
  }
  // This drops the source section too, so MakeSource builds it anew after a change of target. It
  // also clears m_to, and so has to come before the header is filled.
  Release();
  // The header is filled with the positive height, which goes into the image size as a DWORD; the
  // sign is set afterwards.
  FillDibHeader(&m_to, target.width, target.height, bitCount);
  m_to.biHeight = signedHeight;
  m_screenDC = CreateCompatibleDC(nullptr);
  m_targetDC = CreateCompatibleDC(m_screenDC);
  if (m_screenDC == nullptr || m_targetDC == nullptr) return false;
  m_target = MakeSection(m_targetDC, m_to, &m_targetBits);
  if (m_target == nullptr || m_targetBits == nullptr) return false;
  m_previousTarget = SelectObject(m_targetDC, m_target);
  SetStretchBltMode(m_targetDC, HALFTONE);
  SetBrushOrgEx(m_targetDC, 0, 0, nullptr);  // HALFTONE wants its brush origin reset
  return true;
}

bool CJpegStretcher::MakeSource(LONG pictureWidth, LONG pictureHeight, WORD bitCount) {
  if (m_source != nullptr && m_from.biWidth == pictureWidth && m_from.biHeight == pictureHeight &&
      m_from.biBitCount == bitCount) {
    return true;
  }
  ReleaseSource();
  FillDibHeader(&m_from, pictureWidth, pictureHeight, bitCount);
  m_sourceDC = CreateCompatibleDC(m_screenDC);
  if (m_sourceDC == nullptr) return false;
  m_source = MakeSection(m_sourceDC, m_from, &m_sourceBits);
  if (m_source == nullptr || m_sourceBits == nullptr) return false;
  m_previousSource = SelectObject(m_sourceDC, m_source);
  return true;
}

// The bitmap is selected out of its DC before deletion, since GDI does not delete a bitmap that is
// still selected. Each handle is tested, so a half-built source can be released too, and a second
// call does nothing.
void CJpegStretcher::ReleaseSource() {
  if (m_previousSource != nullptr) SelectObject(m_sourceDC, m_previousSource);
  if (m_source != nullptr) DeleteObject(m_source);
  if (m_sourceDC != nullptr) DeleteDC(m_sourceDC);
  m_sourceDC = nullptr;
  m_source = nullptr;
  m_previousSource = nullptr;
  m_sourceBits = nullptr;
  m_from = BITMAPINFOHEADER{};
}

void CJpegStretcher::Release() {
  ReleaseSource();
  if (m_previousTarget != nullptr) SelectObject(m_targetDC, m_previousTarget);
  if (m_target != nullptr) DeleteObject(m_target);
  for (HDC dc : {m_targetDC, m_screenDC}) {
    if (dc != nullptr) DeleteDC(dc);
  }
  m_screenDC = m_targetDC = nullptr;
  m_target = nullptr;
  m_previousTarget = nullptr;
  m_targetBits = nullptr;
  m_to = BITMAPINFOHEADER{};
}

// The target comes first because MakeSource uses its screen DC. After a failure everything is
// released, so that a half-built section cannot pass the reuse tests on the next frame.
BYTE* CJpegStretcher::Prepare(LONG pictureWidth, LONG pictureHeight, const StretchTarget& target, WORD bitCount) {
  if (!MakeTarget(target, bitCount, target.height) || !MakeSource(pictureWidth, pictureHeight, bitCount)) {
    Release();
    return nullptr;
  }
  m_stretch = target.stretch;
  GdiFlush();  // the section's memory is written directly from here on
  return m_sourceBits;
}

// One to one from the first stored row and column, clipped; only what the picture does not
// cover is cleared.
void CJpegStretcher::PlaceUnscaled() {
  const DWORD fromStride = DibStride(m_from.biWidth, m_from.biBitCount);
  const DWORD toStride = DibStride(m_to.biWidth, m_to.biBitCount);
  const LONG rows = std::min(Rows(m_from), Rows(m_to));
  // For a 320 x 240 picture on a 640 x 480 target at 24 bits, 960 bytes are copied and 960 cleared
  // in each of the first 240 rows, and the other 240 rows are cleared whole.
  const size_t bytes = static_cast<size_t>(std::min(m_from.biWidth, m_to.biWidth)) * (m_from.biBitCount / 8);
  for (LONG row = 0; row < rows; ++row) {
    BYTE* to = m_targetBits + static_cast<size_t>(row) * toStride;
    std::memcpy(to, m_sourceBits + static_cast<size_t>(row) * fromStride, bytes);
    std::memset(to + bytes, 0, toStride - bytes);
  }
  std::memset(m_targetBits + static_cast<size_t>(rows) * toStride, 0, static_cast<size_t>(Rows(m_to) - rows) * toStride);
}

const BYTE* CJpegStretcher::Fit() {
  const bool scaled = m_stretch && StretchBlt(m_targetDC, 0, 0, m_to.biWidth, Rows(m_to), m_sourceDC, 0, 0,
                                              m_from.biWidth, Rows(m_from), SRCCOPY) != FALSE;
  // GDI may batch its drawing, so the flush has to come before the section's memory is read or
  // written directly.
  GdiFlush();
  if (!scaled) PlaceUnscaled();
  return m_targetBits;
}

// The planes are a top-down DIB: in a top-down target the picture's first row is the first
// stored row, in a bottom-up one the last.
BYTE* CJpegStretcher::PreparePlanes(const JpegPlaneLayout& layout, const StretchTarget& target, WORD bitCount,
                                    BOOL firstRowFirst) {
  if (!MakeTarget(target, bitCount, firstRowFirst ? -target.height : target.height)) {
    Release();
    return nullptr;
  }
  m_planar = BITMAPINFOHEADER{};
  m_planar.biSize = sizeof(BITMAPINFOHEADER);
  m_planar.biWidth = layout.width;
  m_planar.biHeight = -layout.height;
  m_planar.biPlanes = 1;
  // One 8-bit luma sample per pixel, plus two chroma samples shared by chromaX x chromaY pixels: 2
  // x 2 gives 8 + 16 / 4 = 12 bits, 2 x 1 gives 16, 1 x 1 gives 24. Grey pictures have luma alone,
  // hence the 8 below.
  m_planar.biBitCount = static_cast<WORD>(8 + 16 / (layout.chromaX * layout.chromaY));
  if (layout.fourcc == BI_J400) m_planar.biBitCount = 8;
  m_planar.biCompression = layout.fourcc;
  m_planar.biSizeImage = layout.bytes;
  // The memory only grows, so a smaller layout reuses it. Growing may move it, which makes a
  // pointer from an earlier call invalid.
  if (m_planes.size() < layout.bytes) m_planes.resize(layout.bytes);
  GdiFlush();
  return m_planes.data();
}

const BYTE* CJpegStretcher::FitPlanes(LONG pictureWidth, LONG pictureHeight) {
  BITMAPINFO info{};
  info.bmiHeader = m_planar;
  const int rows = StretchDIBits(m_targetDC, 0, 0, m_to.biWidth, Rows(m_to), 0, 0, pictureWidth, pictureHeight,
                                 m_planes.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  GdiFlush();
  return rows == 0 ? nullptr : m_targetBits;
}

// The source is freed on every path, also when NULL is returned. The picture size has to match the
// source's header, because biSizeImage bytes are copied into a section made for that size. The
// stretcher's sections end with this call, so the rows are copied into a block of their own.
BYTE* StretchDib(BYTE* source, const StretchTarget& target, LONG pictureWidth, LONG pictureHeight) {
  const BITMAPINFOHEADER from = *DibHeader(source);
  CJpegStretcher stretcher;
  BYTE* result = nullptr;
  BYTE* pixels = stretcher.Prepare(pictureWidth, pictureHeight, target, from.biBitCount);
  if (pixels != nullptr) result = NewDibBlock(target.width, target.height, from.biBitCount);
  if (result != nullptr) {
    std::memcpy(pixels, DibBits(source), from.biSizeImage);
    std::memcpy(DibBits(result), stretcher.Fit(), DibHeader(result)->biSizeImage);
  }
  delete[] source;
  return result;
}
