// A test-side writer of QMX frames: the 56-byte header, one 8-byte entry per picture and the
// picture data, all multi-byte fields big-endian. Every field can be given any value
// (including ones a well-behaved producer never writes), so that tests and simulators can
// compose both good frames and broken ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qmxframes {

constexpr size_t kHeaderSize = 56;
constexpr size_t kEntrySize = 8;
constexpr size_t kTextSize = 32;

// Play modes of the flags byte (bits 4 to 6), the boundary bit and the skip-factor mask.
constexpr uint8_t kModeForward = 0x10;
constexpr uint8_t kModeReverse = 0x20;
constexpr uint8_t kModeFastForward = 0x30;
constexpr uint8_t kModeFastReverse = 0x40;
constexpr uint8_t kModeStep = 0x50;
constexpr uint8_t kBoundary = 0x80;
constexpr uint8_t kSkipMask = 0x0F;
// Coding byte: the data is one JPEG picture.
constexpr uint8_t kCodingJpeg = 0x80;

struct QmxPictureEntry {
  uint32_t seconds = 0;  // 0 marks an empty entry
  uint8_t number = 0;
  uint8_t flags = 0;     // bit 7: daylight saving in the frames of recordings
  uint16_t unit = 1;
};

struct QmxFrameSpec {
  uint8_t tag = 'J';
  // The picture count byte; empty: the number of entries.
  std::optional<uint8_t> pictureCount;
  uint8_t flags = kModeForward;
  uint8_t coding = 0;
  // The total length field; empty: 56 + 8 x entries + data, the true length.
  std::optional<uint32_t> totalLength;
  uint64_t frameNumber = 0;
  uint32_t pictureRate = 0;  // pictures per second x 1,000,000; 0: none given
  // Copied into the 32-byte text field, at most its first 31 bytes, NUL-padded.
  std::string text;
  uint32_t reserved = 0;
  std::vector<QmxPictureEntry> entries;
  std::vector<uint8_t> data;
};

// The flags byte from a play mode, the boundary bit and a skip factor (0 to 15).
uint8_t FlagsByte(uint8_t mode, bool boundary, uint8_t skipFactor);

// The frame's bytes: header, entries in order, then the data.
std::vector<uint8_t> WriteQmxFrame(const QmxFrameSpec& spec);

// The text a recording reader puts into its frames: the whole name when it has at most 30
// characters, else its last 31.
std::string RecordingFrameText(const std::string& fileName);

// The first-byte code of a decoder-core picture group of `pictures` (2, 4 or 8) pictures in
// bits 0 and 1 (1, 0 and 2); 3, the invalid code, for any other count.
uint8_t GroupCountCode(int pictures);

// Filler standing in for a coded picture group: `size` bytes (at least 1) whose first byte
// carries the count code of `pictures` and whose rest is a pattern drawn from `seed`, so that
// two fillers with different seeds differ.
std::vector<uint8_t> FillerGroup(int pictures, size_t size, uint32_t seed);

// Big-endian readers for tests that check written bytes.
uint16_t ReadBe16(const std::vector<uint8_t>& bytes, size_t at);
uint32_t ReadBe32(const std::vector<uint8_t>& bytes, size_t at);
uint64_t ReadBe64(const std::vector<uint8_t>& bytes, size_t at);

}  // namespace qmxframes
