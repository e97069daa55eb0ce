/*
 * Builds a frame by appending header, entries and data to one vector in wire order, with PutBe
 * writing the big-endian numbers and ReadBe reversing it for tests. WriteQmxFrame checks nothing
 * and computes the count and length only where the spec leaves them empty. No function keeps
 * state, so equal input gives equal bytes.
 */
#include "qmx_frames/qmx_frame_writer.h"

#include <algorithm>

namespace qmxframes {

namespace {

void PutBe(std::vector<uint8_t>* out, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Throws std::out_of_range through at() when the field runs past the end of `bytes`.
uint64_t ReadBe(const std::vector<uint8_t>& bytes, size_t at, int width) {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i) value = (value << 8) | bytes.at(at + static_cast<size_t>(i));
  return value;
}

}  // namespace

// Masking keeps each argument in its own bits: kModeFastForward, true and 5 give 0x30 | 0x80 |
// 0x05 = 0xB5, while a skip factor of 16 becomes 0.
uint8_t FlagsByte(uint8_t mode, bool boundary, uint8_t skipFactor) {
  return static_cast<uint8_t>((mode & 0x70) | (boundary ? kBoundary : 0) | (skipFactor & kSkipMask));
}

std::vector<uint8_t> WriteQmxFrame(const QmxFrameSpec& spec) {
  const size_t trueLength = kHeaderSize + kEntrySize * spec.entries.size() + spec.data.size();
  std::vector<uint8_t> out;
  out.reserve(trueLength);
  out.push_back(spec.tag);
  // The computed count wraps at a byte, so 256 entries are written as 0.
  out.push_back(spec.pictureCount.value_or(static_cast<uint8_t>(spec.entries.size())));
  out.push_back(spec.flags);
  out.push_back(spec.coding);
  PutBe(&out, spec.totalLength.value_or(static_cast<uint32_t>(trueLength)), 4);
  PutBe(&out, spec.frameNumber, 8);
  PutBe(&out, spec.pictureRate, 4);
  const size_t textBytes = std::min(spec.text.size(), kTextSize - 1);
  out.insert(out.end(), spec.text.begin(), spec.text.begin() + static_cast<std::ptrdiff_t>(textBytes));
  // At least one NUL follows, since at most 31 text bytes were copied.
  out.resize(out.size() + kTextSize - textBytes, 0);
  PutBe(&out, spec.reserved, 4);
  for (const QmxPictureEntry& entry : spec.entries) {
    PutBe(&out, entry.seconds, 4);
    out.push_back(entry.number);
    out.push_back(entry.flags);
    PutBe(&out, entry.unit, 2);
  }
  out.insert(out.end(), spec.data.begin(), spec.data.end());
  return out;
}

// A 40-character name loses its first 9, so WriteQmxFrame need not cut the result.
std::string RecordingFrameText(const std::string& fileName) {
  return fileName.size() >= kTextSize - 1 ? fileName.substr(fileName.size() - (kTextSize - 1)) : fileName;
}

uint8_t GroupCountCode(int pictures) {
  switch (pictures) {
    case 2: return 1;
    case 4: return 0;
    case 8: return 2;
    default: return 3;
  }
}

std::vector<uint8_t> FillerGroup(int pictures, size_t size, uint32_t seed) {
  std::vector<uint8_t> group(std::max<size_t>(size, 1));
  uint32_t state = seed * 2654435761u + 0x9E3779B9u;
  for (uint8_t& byte : group) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<uint8_t>(state >> 24);
  }
  // Only bits 0 and 1 are replaced; the upper six stay from the pattern.
  group[0] = static_cast<uint8_t>((group[0] & 0xFC) | GroupCountCode(pictures));
  return group;
}

uint16_t ReadBe16(const std::vector<uint8_t>& bytes, size_t at) { return static_cast<uint16_t>(ReadBe(bytes, at, 2)); }
uint32_t ReadBe32(const std::vector<uint8_t>& bytes, size_t at) { return static_cast<uint32_t>(ReadBe(bytes, at, 4)); }
uint64_t ReadBe64(const std::vector<uint8_t>& bytes, size_t at) { return ReadBe(bytes, at, 8); }

}  // namespace qmxframes
