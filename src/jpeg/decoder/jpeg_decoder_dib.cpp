/*
 * Builds bitmap blocks for decoded pictures: the size is checked before anything is allocated, and
 * the header is written only once the memory is there.
 */
#include "jpeg/decoder/jpeg_decoder_dib.h"

#include <new>

void FillDibHeader(BITMAPINFOHEADER* header, LONG width, LONG height, WORD bitCount) {
  *header = BITMAPINFOHEADER{};
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = width;
  header->biHeight = height;
  header->biPlanes = 1;
  header->biBitCount = bitCount;
  header->biCompression = BI_RGB;
  header->biSizeImage = DibStride(width, bitCount) * static_cast<DWORD>(height);
}

BYTE* NewDibBlock(LONG width, LONG height, WORD bitCount) {
  if (width <= 0 || height <= 0) return nullptr;
  // Multiplied in 64 bits: 40000 x 40000 at 24 bits is 4,800,000,000 bytes, more than a DWORD
  // holds.
  const ULONGLONG image = static_cast<ULONGLONG>(DibStride(width, bitCount)) * static_cast<ULONGLONG>(height);
  if (image > kMaxDibImageBytes) return nullptr;
  BYTE* block = new (std::nothrow) BYTE[sizeof(BITMAPINFOHEADER) + image]();
  if (block != nullptr) FillDibHeader(DibHeader(block), width, height, bitCount);
  return block;
}
