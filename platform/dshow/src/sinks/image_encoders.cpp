/*
 * Turns a DIB frame into the bytes of a BMP or PNG file and writes such bytes to disk. Both
 * encoders first check the frame with IsEncodableFrame, so the row arithmetic behind them can rely
 * on a 24- or 32-bit picture whose buffer covers its rows. The BMP path copies the stored rows
 * behind two headers. The PNG path reorders them top row first as RGB, wraps them in an
 * uncompressed zlib stream and puts that in a checksummed chunk. Nothing is kept between calls
 * except the CRC table, which is built on first use.
 */
#include "sinks/image_encoders.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace lumora::sinks {
namespace {

void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Widens to 64 bits before negating, because the lowest int32_t has no positive counterpart in 32
// bits.
uint32_t AbsHeight(const DibFrame& frame) {
  return frame.height < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(frame.height))
                          : static_cast<uint32_t>(frame.height);
}

// Row `y` counted from the top of the picture, whichever way the DIB stores its rows.
const uint8_t* TopDownRow(const DibFrame& frame, uint32_t y) {
  const size_t stride = DibStride(frame.width, frame.bitCount);
  const uint32_t rows = AbsHeight(frame);
  // A bottom-up frame stores its top row last: with 480 rows, y = 0 reads stored row 479 and y =
  // 479 reads stored row 0.
  const uint32_t stored = frame.height > 0 ? rows - 1 - y : y;
  return frame.bits + static_cast<size_t>(stored) * stride;
}

const std::array<uint32_t, 256>& CrcTable() {
  // A function-local static is initialised once even when several threads arrive together, and it
  // is only read afterwards, so no lock is needed.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      // This is the reflected form of the CRC-32 polynomial: bits leave at the low end, which is
      // why Crc32 indexes the table with the low byte.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

void PutPngChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  PutBe32(out, static_cast<uint32_t>(data.size()));
  // The CRC covers the type and the data but not the length. An offset is kept rather than a
  // pointer, since the inserts may reallocate the vector.
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBe32(out, Crc32(out.data() + typeAt, out.size() - typeAt));
}

// The PNG scanlines: filter type 0 (None) and RGB triplets, top row first.
std::vector<uint8_t> PngScanlines(const DibFrame& frame) {
  const uint32_t rows = AbsHeight(frame);
  const size_t bytesPerPixel = frame.bitCount / 8;
  std::vector<uint8_t> raw;
  raw.reserve(rows * (1 + static_cast<size_t>(frame.width) * 3));
  for (uint32_t y = 0; y < rows; ++y) {
    raw.push_back(0);
    const uint8_t* px = TopDownRow(frame, y);
    for (int32_t x = 0; x < frame.width; ++x, px += bytesPerPixel) {
      // DIB pixels are stored blue, green, red, so reading backwards gives RGB; the fourth byte of
      // a 32-bit pixel is skipped.
      raw.push_back(px[2]);
      raw.push_back(px[1]);
      raw.push_back(px[0]);
    }
  }
  return raw;
}

// A zlib stream (RFC 1950) of stored deflate blocks (RFC 1951 section 3.2.4).
std::vector<uint8_t> ZlibStored(const std::vector<uint8_t>& raw) {
  constexpr size_t kMaxBlock = 65535;
  std::vector<uint8_t> out{0x78, 0x01};
  size_t at = 0;
  // Testing at the end gives empty input its one final block, which a deflate stream must have.
  // 70000 bytes become a block of 65535 with flag 0 and one of 4465 with flag 1.
  do {
    const size_t len = std::min(kMaxBlock, raw.size() - at);
    const bool last = at + len == raw.size();
    out.push_back(last ? 1 : 0);
    PutLe16(out, static_cast<uint32_t>(len));
    // A stored block repeats its length as a one's complement, which decoders compare with the
    // first copy.
    PutLe16(out, static_cast<uint32_t>(~len & 0xFFFF));
    out.insert(out.end(), raw.begin() + static_cast<ptrdiff_t>(at),
               raw.begin() + static_cast<ptrdiff_t>(at + len));
    at += len;
  } while (at < raw.size());
  PutBe32(out, Adler32(raw.data(), raw.size()));
  return out;
}

}  // namespace

size_t DibStride(int32_t width, uint16_t bitCount) {
  if (width <= 0) return 0;
  // Width 5 at 24 bits is 120 bits; (120 + 31) / 32 gives 4 words, so the row takes 16 bytes, one
  // of them padding.
  return ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
}

bool IsEncodableFormat(int32_t width, int32_t height, uint16_t bitCount) {
  constexpr int32_t kMaxSide = 65535;
  if (bitCount != 24 && bitCount != 32) return false;
  return width > 0 && width <= kMaxSide && height != 0 && height >= -kMaxSide && height <= kMaxSide;
}

bool IsEncodableFrame(const DibFrame& frame) {
  if (frame.bits == nullptr || !IsEncodableFormat(frame.width, frame.height, frame.bitCount)) return false;
  return frame.size >= DibStride(frame.width, frame.bitCount) * AbsHeight(frame);
}

std::vector<uint8_t> EncodeBmp(const DibFrame& frame) {
  std::vector<uint8_t> out;
  if (!IsEncodableFrame(frame)) return out;
  constexpr uint32_t kHeaders = 14 + 40;
  const uint32_t imageSize = static_cast<uint32_t>(DibStride(frame.width, frame.bitCount) * AbsHeight(frame));
  out.reserve(kHeaders + imageSize);
  // BITMAPFILEHEADER: "BM", file size, two reserved words, offset of the bits.
  out.push_back('B');
  out.push_back('M');
  PutLe32(out, kHeaders + imageSize);
  PutLe32(out, 0);
  PutLe32(out, kHeaders);
  // BITMAPINFOHEADER with BI_RGB; the height keeps its sign, so a top-down frame stays one.
  PutLe32(out, 40);
  PutLe32(out, static_cast<uint32_t>(frame.width));
  PutLe32(out, static_cast<uint32_t>(frame.height));
  PutLe16(out, 1);
  PutLe16(out, frame.bitCount);
  PutLe32(out, 0);
  PutLe32(out, imageSize);
  PutLe32(out, 0);
  PutLe32(out, 0);
  PutLe32(out, 0);
  PutLe32(out, 0);
  out.insert(out.end(), frame.bits, frame.bits + imageSize);
  return out;
}

std::vector<uint8_t> EncodePng(const DibFrame& frame) {
  std::vector<uint8_t> out;
  if (!IsEncodableFrame(frame)) return out;
  out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> header;
  PutBe32(header, static_cast<uint32_t>(frame.width));
  PutBe32(header, AbsHeight(frame));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit, truecolour, deflate, no filter set, no interlace
  PutPngChunk(out, "IHDR", header);
  PutPngChunk(out, "IDAT", ZlibStored(PngScanlines(frame)));
  PutPngChunk(out, "IEND", {});
  return out;
}

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  const auto& table = CrcTable();
  // Inverting on entry undoes the inversion on return, so passing an earlier result as `crc`
  // continues the checksum over the next piece of data.
  uint32_t c = crc ^ 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t Adler32(const uint8_t* data, size_t size) {
  constexpr uint32_t kMod = 65521;
  uint32_t a = 1;
  uint32_t b = 0;
  for (size_t i = 0; i < size; ++i) {
    // Reducing at each step keeps both sums below 65521, so they fit side by side in 32 bits. The
    // single byte 97 gives a = 98 and b = 98, hence 0x00620062.
    a = (a + data[i]) % kMod;
    b = (b + a) % kMod;
  }
  return (b << 16) | a;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose writes out what is still buffered, so an error may first show here. It runs after a
  // short write too, to release the handle.
  const bool closed = std::fclose(f) == 0;
  return written && closed;
}

}  // namespace lumora::sinks
