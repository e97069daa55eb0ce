// One picture's decompression in steps: the header first (so that the caller learns the
// picture's size and chooses the scale and where the decoded samples go), then every row (or
// plane) straight into the caller's memory. libjpeg-turbo runs at its default output parameters
// (accurate integer IDCT, fancy upsampling): colour and greyscale pictures come out in
// blue-green-red through its extended colour spaces (the same conversion as plain RGB output,
// only the byte order differs); CMYK, YCCK and pictures of unknown colour space go through one
// scan-line buffer and are converted here. Planes come out as the library decodes them, before
// upsampling and colour conversion, in the layout of a planar YCbCr DIB (wingdi.h's J420 family).
#pragma once

#include <windows.h>

#include "jpeg/codec/jpeg_memory_source.h"

// Where StartPlanes puts a picture's planes: the header of the planar DIB they make.
struct JpegPlaneLayout {
  DWORD fourcc = 0;    // BI_J420, BI_J422, BI_J444, BI_J440, BI_J411 or BI_J400
  LONG width = 0;      // of the Y plane as decoded, in whole blocks (biWidth)
  LONG height = 0;     // rows of the Y plane, in whole block rows (|biHeight|)
  LONG chromaX = 1;    // the chroma planes' subsampling across and down
  LONG chromaY = 1;
  DWORD bytes = 0;     // all planes
};

class CJpegFileReader {
 public:
  CJpegFileReader();
  ~CJpegFileReader();
  CJpegFileReader(const CJpegFileReader&) = delete;
  CJpegFileReader& operator=(const CJpegFileReader&) = delete;

  // ReadHeader, then StartRows at full size.
  BOOL Start(const BYTE* data, DWORD length, BOOL bits24);
  // Reads the header (an image is required): Width and Height give the picture's size. FALSE
  // when the library reports an error.
  BOOL ReadHeader(const BYTE* data, DWORD length);
  LONG Width() const { return m_width; }
  LONG Height() const { return m_height; }

  // The library's inverse DCT shrinks by a half, a quarter and an eighth at a fraction of the
  // work of a full decoding, averaging each block down to its share of the smaller picture (its
  // other scales cost more than the full decoding itself). The scale, in eighths (1, 2 or 4),
  // that gives exactly `target`; 0 when none does.
  int ExactEighthsFor(SIZE target) const;
  // The scale, in eighths, to decode at before scaling to `target`: the smallest of 1, 2 and 4
  // that leaves at least a shrink by 3/4 to do in both directions, else 8. A second shrink by
  // less than that would mostly move the edges the first one averaged.
  int ScaleEighthsFor(SIZE target) const;
  // The size of the decoding at that scale.
  LONG ScaledWidth(int eighths) const;
  LONG ScaledHeight(int eighths) const;

  // Starts decompression at that scale for rows of 3 or 4 bytes per pixel. FALSE when the
  // library reports an error, or when the frame would exceed the decoder's bitmap limit
  // (reported as the allocation failure it stands for). Width and Height give the frame's size.
  BOOL StartRows(BOOL bits24, int eighths = 8);
  // Starts decompression at that scale for the picture's planes and gives their layout. FALSE
  // (nothing started) when the picture's planes make no planar DIB (CMYK, unusual sampling) or
  // on a library error. Width and Height give the visible size.
  BOOL StartPlanes(int eighths, JpegPlaneLayout* layout);

  // Decodes every row into `bits`, rows `stride` bytes apart, the first decoded row first or
  // last; the bytes after each row's pixels (and the fourth byte at 32 bits) are set to 0.
  // FALSE when the library reports an error (the rows are then incomplete).
  BOOL ReadRows(BYTE* bits, DWORD stride, BOOL firstRowFirst);
  // Decodes every plane into `planes` (layout.bytes), top row first. FALSE when the library
  // reports an error.
  BOOL ReadPlanes(BYTE* planes);

  // The library's fatal errors from now on are also told to `report` (with the library's
  // message) before the call that met them answers FALSE.
  void ReportFatalErrors(void (*report)(const char* message)) { m_error.reportFatal = report; }

 private:
  void SetScale(int eighths);
  BOOL PlaneLayout(JpegPlaneLayout* layout) const;

  jpeg_decompress_struct m_cinfo{};
  JpegErrorManager m_error;
  BOOL m_bits24 = TRUE;
  BOOL m_headerRead = FALSE;
  BOOL m_started = FALSE;
  JpegPlaneLayout m_planes;
  LONG m_width = 0;
  LONG m_height = 0;
};
