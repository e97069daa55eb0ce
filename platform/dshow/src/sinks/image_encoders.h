// Still-image encoders for the video renderer stand-in: a frame in DIB layout (the layout a
// VIDEOINFOHEADER describes) becomes a BMP or PNG file. No library: BMP is two headers in
// front of the rows, and PNG uses stored (uncompressed) deflate blocks, which every decoder
// accepts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lumora::sinks {

// A frame as a renderer receives it: uncompressed RGB, rows padded to 32 bits, bottom-up when
// height is positive (DIB rule), top-down when it is negative.
struct DibFrame {
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitCount = 0;  // 24 (BGR) or 32 (BGRX)
  const uint8_t* bits = nullptr;
  size_t size = 0;
};

// Bytes per row of a DIB: width * bits rounded up to whole 32-bit words.
size_t DibStride(int32_t width, uint16_t bitCount);

// True for the picture sizes and depths the encoders take.
bool IsEncodableFormat(int32_t width, int32_t height, uint16_t bitCount);

// True when the frame has an encodable format and `size` covers every row.
bool IsEncodableFrame(const DibFrame& frame);

// A complete BMP file (BITMAPFILEHEADER, BITMAPINFOHEADER, rows as given). Empty when the
// frame is not encodable.
std::vector<uint8_t> EncodeBmp(const DibFrame& frame);

// A complete PNG file (8-bit RGB, top-down). Empty when the frame is not encodable.
std::vector<uint8_t> EncodePng(const DibFrame& frame);

// The checksums PNG and zlib need: CRC-32 (ISO 3309, as PNG chunks use it) and Adler-32
// (RFC 1950 section 8).
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t Adler32(const uint8_t* data, size_t size);

// Writes `bytes` to `path` in one go; false on any I/O failure.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace lumora::sinks
