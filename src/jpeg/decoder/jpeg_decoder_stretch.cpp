#include "jpeg/decoder/jpeg_decoder_stretch.h"

#include <algorithm>
#include <cstring>

#include "jpeg/decoder/jpeg_decoder_dib.h"

namespace {

HBITMAP MakeSection(HDC dc, const BITMAPINFOHEADER& header, BYTE** bits) {
  BITMAPINFO info{};
  info.bmiHeader = header;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  *bits = static_cast<BYTE*>(pixels);
  return bitmap;
}

}  // namespace

bool CJpegStretcher::Made(LONG pictureWidth, LONG pictureHeight, const StretchTarget& target, WORD bitCount) const {
  return m_target != nullptr && m_from.biWidth == pictureWidth && m_from.biHeight == pictureHeight &&
         m_to.biWidth == target.width && m_to.biHeight == target.height && m_from.biBitCount == bitCount;
}

// Two memory DCs (the second compatible with the first) with a section each: the picture's
// and the target's; the target DC stretches in HALFTONE mode.
bool CJpegStretcher::Make(LONG pictureWidth, LONG pictureHeight, const StretchTarget& target, WORD bitCount) {
  Release();
  FillDibHeader(&m_from, pictureWidth, pictureHeight, bitCount);
  FillDibHeader(&m_to, target.width, target.height, bitCount);
  m_screenDC = CreateCompatibleDC(nullptr);
  m_sourceDC = CreateCompatibleDC(m_screenDC);
  m_targetDC = CreateCompatibleDC(m_screenDC);
  if (m_screenDC == nullptr || m_sourceDC == nullptr || m_targetDC == nullptr) return false;
  m_source = MakeSection(m_sourceDC, m_from, &m_sourceBits);
  m_target = MakeSection(m_targetDC, m_to, &m_targetBits);
  if (m_source == nullptr || m_target == nullptr || m_sourceBits == nullptr || m_targetBits == nullptr) return false;
  m_previousSource = SelectObject(m_sourceDC, m_source);
  m_previousTarget = SelectObject(m_targetDC, m_target);
  SetStretchBltMode(m_targetDC, HALFTONE);
  SetBrushOrgEx(m_targetDC, 0, 0, nullptr);  // HALFTONE wants its brush origin reset
  return true;
}

void CJpegStretcher::Release() {
  if (m_previousSource != nullptr) SelectObject(m_sourceDC, m_previousSource);
  if (m_previousTarget != nullptr) SelectObject(m_targetDC, m_previousTarget);
  if (m_source != nullptr) DeleteObject(m_source);
  if (m_target != nullptr) DeleteObject(m_target);
  for (HDC dc : {m_targetDC, m_sourceDC, m_screenDC}) {
    if (dc != nullptr) DeleteDC(dc);
  }
  m_screenDC = m_sourceDC = m_targetDC = nullptr;
  m_source = m_target = nullptr;
  m_previousSource = m_previousTarget = nullptr;
  m_sourceBits = m_targetBits = nullptr;
}

BYTE* CJpegStretcher::Prepare(LONG pictureWidth, LONG pictureHeight, const StretchTarget& target, WORD bitCount) {
  if (!Made(pictureWidth, pictureHeight, target, bitCount) && !Make(pictureWidth, pictureHeight, target, bitCount)) {
    Release();
    return nullptr;
  }
  m_stretch = target.stretch;
  GdiFlush();  // the section's memory is written directly from here on
  return m_sourceBits;
}

// One to one from the first stored row and column, clipped; the rest of the target is 0.
void CJpegStretcher::PlaceUnscaled() {
  const DWORD fromStride = DibStride(m_from.biWidth, m_from.biBitCount);
  const DWORD toStride = DibStride(m_to.biWidth, m_to.biBitCount);
  std::memset(m_targetBits, 0, static_cast<size_t>(toStride) * m_to.biHeight);
  const LONG rows = std::min(m_from.biHeight, m_to.biHeight);
  const size_t bytes = static_cast<size_t>(std::min(m_from.biWidth, m_to.biWidth)) * (m_from.biBitCount / 8);
  for (LONG row = 0; row < rows; ++row) {
    std::memcpy(m_targetBits + static_cast<size_t>(row) * toStride, m_sourceBits + static_cast<size_t>(row) * fromStride,
                bytes);
  }
}

const BYTE* CJpegStretcher::Fit() {
  const bool scaled = m_stretch && StretchBlt(m_targetDC, 0, 0, m_to.biWidth, m_to.biHeight, m_sourceDC, 0, 0,
                                              m_from.biWidth, m_from.biHeight, SRCCOPY) != FALSE;
  GdiFlush();
  if (!scaled) PlaceUnscaled();
  return m_targetBits;
}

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
