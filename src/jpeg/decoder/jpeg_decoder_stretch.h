// Fitting a decoded picture to the decoder's output size with GDI: HALFTONE StretchBlt from a
// DIB section holding the picture to one of the output size (area averaging when shrinking),
// or the picture placed unscaled in the first stored row and column. The sections and their
// memory DCs are kept from frame to frame while the sizes stay, so that a stream is scaled
// without allocating (and faulting in) several megabytes per frame.
#pragma once

#include <windows.h>
#include <wingdi.h>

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

 private:
  bool Made(LONG pictureWidth, LONG pictureHeight, const StretchTarget& target, WORD bitCount) const;
  bool Make(LONG pictureWidth, LONG pictureHeight, const StretchTarget& target, WORD bitCount);
  void Release();
  void PlaceUnscaled();

  HDC m_screenDC = nullptr;
  HDC m_sourceDC = nullptr;
  HDC m_targetDC = nullptr;
  HBITMAP m_source = nullptr;
  HBITMAP m_target = nullptr;
  HGDIOBJ m_previousSource = nullptr;
  HGDIOBJ m_previousTarget = nullptr;
  BYTE* m_sourceBits = nullptr;
  BYTE* m_targetBits = nullptr;
  BITMAPINFOHEADER m_from{};
  BITMAPINFOHEADER m_to{};
  BOOL m_stretch = TRUE;
};

// Takes ownership of `source` (a bitmap block of pictureWidth x pictureHeight) and returns a
// new block of the target size in the source's pixel format, or NULL.
BYTE* StretchDib(BYTE* source, const StretchTarget& target, LONG pictureWidth, LONG pictureHeight);
