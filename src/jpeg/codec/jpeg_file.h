// CJpegFile: decodes one JPEG picture held in memory into a new bitmap block with libjpeg, at
// the library's default output parameters (accurate integer IDCT, fancy upsampling), so that
// its pixels are those libjpeg's own djpeg writes. (The decoder filter itself decodes through
// CJpegFileReader straight into its output sample or its stretcher's section.)
#pragma once

#include <windows.h>

struct JpegDecodeOptions {
  BOOL firstRowFirst;  // the first decoded row becomes the first stored row (else the last)
  BOOL bits24;         // 3 bytes per pixel (else 4, the fourth byte 0)
};

class CJpegFile {
 public:
  // A new bitmap block (jpeg_decoder_dib.h) and the picture's width and height, or NULL when
  // the picture cannot be decoded. Greyscale pictures become equal blue, green and red;
  // CMYK and YCCK pictures are converted from the inverted CMYK libjpeg gives.
  static BYTE* JpegStreamToRGB(const BYTE* data, DWORD length, const JpegDecodeOptions& options,
                               LONG* width, LONG* height);
};
