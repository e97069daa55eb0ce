#include "jpeg/codec/jpeg_file.h"

#include "jpeg/decoder/jpeg_decoder_dib.h"
#include "jpeg/codec/jpeg_file_reader.h"

BYTE* CJpegFile::JpegStreamToRGB(const BYTE* data, DWORD length, const JpegDecodeOptions& options, LONG* width,
                                 LONG* height) {
  CJpegFileReader reader;
  if (!reader.Start(data, length, options.bits24)) return nullptr;
  BYTE* block = NewDibBlock(reader.Width(), reader.Height(), options.bits24 ? 24 : 32);
  if (block == nullptr) {
    OutputDebugStringA("#1296 NULL_POINT_WRITER_CATTCH_2");
    return nullptr;
  }
  if (!reader.ReadRows(DibBits(block), DibStride(reader.Width(), DibHeader(block)->biBitCount), options.firstRowFirst)) {
    delete[] block;
    return nullptr;
  }
  *width = reader.Width();
  *height = reader.Height();
  return block;
}
