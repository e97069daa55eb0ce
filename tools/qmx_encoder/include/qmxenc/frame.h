// The QMX frame around a coded picture group (or a JPEG picture), as the recorders send it and
// the WZF reader builds it: a 56-byte big-endian header, one 8-byte entry per picture with its
// time, then the picture data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qmxenc {

constexpr size_t kFrameHeaderBytes = 56;
constexpr size_t kFrameEntryBytes = 8;
// The decoder refuses samples longer than this.
constexpr size_t kMaxFrameBytes = 409600;

// Play modes of the flags byte (bits 4-6), the boundary bit; bits 0-3 are the picture skip
// factor.
constexpr uint8_t kPlayForward = 0x10, kPlayForwardFast = 0x30, kPlayReverse = 0x20,
                  kPlayReverseFast = 0x40, kPlayStep = 0x50, kBoundary = 0x80;

struct FramePicture {
  uint32_t seconds = 0;  // recorder wall-clock seconds since 1970 counted as UTC; 0: empty entry
  uint8_t number = 0;
  uint8_t flags = 0;     // bit 7 is kept with the picture by the decoder
  uint16_t unit = 1;
};

struct FrameOptions {
  uint8_t flags = kPlayForward;
  bool jpeg = false;  // the data is one JPEG picture (coding bit 7)
  uint64_t frameNumber = 0;
  uint32_t pictureRate = 0;  // pictures per second x 1,000,000; 0: none given
  std::string text;          // at most 31 characters are kept: the last 31 of a longer text
  std::vector<FramePicture> pictures;  // N entries (at most 255)
};

// `count` entries at `seconds`, numbered from `firstNumber`.
std::vector<FramePicture> FramePicturesAt(int count, uint32_t seconds, uint8_t firstNumber = 0);

// The frame: header, entries, then `data` byte for byte. Throws std::invalid_argument for more
// than 255 entries or a total length beyond 32 bits.
std::vector<uint8_t> WrapFrame(const std::vector<uint8_t>& data, const FrameOptions& options);

}  // namespace qmxenc
