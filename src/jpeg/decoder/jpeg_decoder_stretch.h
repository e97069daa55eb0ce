// Fitting a decoded picture to the decoder's output size with GDI: HALFTONE StretchBlt from a
// DIB section holding the picture to one of the output size (area averaging when shrinking),
// or the picture placed unscaled in the first stored row and column; or HALFTONE StretchDIBits
// of the picture's planes as the JPEG decoder left them (a planar YCbCr DIB), which scales and
// converts them to the target's pixels in one step. The sections, their memory DCs and the
// planes' memory are kept from frame to frame while the sizes stay, so that a stream is scaled
// without allocating (and faulting in) several megabytes per frame.
#pragma once

#include <windows.h>
#include <wingdi.h>

#include <vector>

#include "jpeg/codec/jpeg_file_reader.h"

struct StretchTarget {
  LONG width;    // the decoder's output size
  LONG height;
  BOOL stretch;  // the stretch switch: scale, or place unscaled and clip
};

class CJpegStretcher {
 public:
  CJpegStretcher() = default;
  ~CJpegStretcher() { Release(); }
  CJpegStretcher(const CJpegStretcher&) = delete;
  CJpegStretcher& operator=(const CJpegStretcher&) = delete;

  // The rows (bottom-up DIB layout, stride = DibStride) to put a picture of that size into;
  // NULL when the sections cannot be had.
  BYTE* Prepare(LONG pictureWidth, LONG pictureHeight, const StretchTarget& target, WORD bitCount);
  // Scales (or places) the prepared picture onto the target section and gives its rows,
  // DibStride(target width) x target height bytes. A failed StretchBlt places the picture.
  const BYTE* Fit();

  // Memory for planes of that layout, and a target section whose rows come out with the
  // picture's first row first or last; NULL when they cannot be had.
  BYTE* PreparePlanes(const JpegPlaneLayout& layout, const StretchTarget& target, WORD bitCount, BOOL firstRowFirst);
  // Stretches the visible part of the planes (the picture's size) onto the target section and
  // gives its rows as Fit does; NULL when GDI refuses planar DIBs (few drivers take them), so
  // that the caller decodes pixel rows instead.
  const BYTE* FitPlanes(LONG pictureWidth, LONG pictureHeight);

 private:
  bool MakeTarget(const StretchTarget& target, WORD bitCount, LONG signedHeight);
  bool MakeSource(LONG pictureWidth, LONG pictureHeight, WORD bitCount);
  void ReleaseSource();
  void Release();
  void PlaceUnscaled();

  HDC m_screenDC = nullptr;
  HDC m_targetDC = nullptr;
  HBITMAP m_target = nullptr;
  HGDIOBJ m_previousTarget = nullptr;
  BYTE* m_targetBits = nullptr;
  BITMAPINFOHEADER m_to{};  // a negative height: a top-down section

  HDC m_sourceDC = nullptr;
  HBITMAP m_source = nullptr;
  HGDIOBJ m_previousSource = nullptr;
  BYTE* m_sourceBits = nullptr;
  BITMAPINFOHEADER m_from{};

  std::vector<BYTE> m_planes;
  BITMAPINFOHEADER m_planar{};
  BOOL m_stretch = TRUE;
};

// Takes ownership of `source` (a bitmap block of pictureWidth x pictureHeight) and returns a
// new block of the target size in the source's pixel format, or NULL.
BYTE* StretchDib(BYTE* source, const StretchTarget& target, LONG pictureWidth, LONG pictureHeight);
