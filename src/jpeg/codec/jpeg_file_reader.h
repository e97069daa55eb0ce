// One picture's decompression in two steps: the header first (so that the caller learns the
// picture's size and chooses where its rows go), then every row straight into the caller's
// memory. libjpeg-turbo runs at its default output parameters (accurate integer IDCT, fancy
// upsampling; full size unless an exact shrink is asked for): colour and greyscale pictures come out in blue-green-red through its extended
// colour spaces (the same conversion as plain RGB output, only the byte order differs); CMYK,
// YCCK and pictures of unknown colour space go through one scan-line buffer and are
// converted here.
#pragma once

#include <windows.h>

#include "jpeg/codec/jpeg_memory_source.h"

class CJpegFileReader {
 public:
  CJpegFileReader();
  ~CJpegFileReader();
  CJpegFileReader(const CJpegFileReader&) = delete;
  CJpegFileReader& operator=(const CJpegFileReader&) = delete;

  // Reads the header (an image is required) and starts decompression for 3 or 4 bytes per
  // pixel. FALSE when the library reports an error, or when the frame would exceed the
  // decoder's bitmap limit (reported as the allocation failure it stands for).
  // A picture exactly 2, 4 or 8 times `shrinkTo` in both directions is decoded at that size
  // by the library's scaled inverse DCT, which averages each block down to its share of the
  // smaller picture: a shrink by area at a fraction of the work of decoding every pixel.
  BOOL Start(const BYTE* data, DWORD length, BOOL bits24, SIZE shrinkTo = SIZE{0, 0});
  LONG Width() const { return m_width; }
  LONG Height() const { return m_height; }

  // Decodes every row into `bits`, rows `stride` bytes apart, the first decoded row first or
  // last; the bytes after each row's pixels (and the fourth byte at 32 bits) are set to 0.
  // FALSE when the library reports an error (the rows are then incomplete).
  BOOL ReadRows(BYTE* bits, DWORD stride, BOOL firstRowFirst);

  // The library's fatal errors from now on are also told to `report` (with the library's
  // message) before the call that met them answers FALSE.
  void ReportFatalErrors(void (*report)(const char* message)) { m_error.reportFatal = report; }

 private:
  jpeg_decompress_struct m_cinfo{};
  JpegErrorManager m_error;
  BOOL m_bits24 = TRUE;
  BOOL m_started = FALSE;
  LONG m_width = 0;
  LONG m_height = 0;
};
