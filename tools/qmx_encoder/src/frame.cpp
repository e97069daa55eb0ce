/*
 * Puts a header in front of the coded data, with one entry for each picture and its wider numbers
 * in big-endian order. The header is allocated as zeros and filled in at fixed offsets, so bytes
 * that nothing writes stay zero; the data follows unchanged.
 */
#include "qmxenc/frame.h"

#include <algorithm>
#include <stdexcept>

namespace qmxenc {

namespace {

constexpr size_t kTextBytes = 32;

// Writes in place, so the bytes must exist already; bits of the value above `width` bytes are
// dropped.
void PutBigEndian(std::vector<uint8_t>& bytes, size_t at, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

}  // namespace

std::vector<FramePicture> FramePicturesAt(int count, uint32_t seconds, uint8_t firstNumber) {
  std::vector<FramePicture> pictures(count);
  for (int i = 0; i < count; ++i) {
    pictures[i].seconds = seconds;
    // The number wraps within a byte while the seconds stay the same: four pictures from 254 get
    // 254, 255, 0, 1.
    pictures[i].number = static_cast<uint8_t>(firstNumber + i);
  }
  return pictures;
}

std::vector<uint8_t> WrapFrame(const std::vector<uint8_t>& data, const FrameOptions& options) {
  if (options.pictures.size() > 255) throw std::invalid_argument("a frame holds at most 255 picture entries");
  const size_t headerBytes = kFrameHeaderBytes + kFrameEntryBytes * options.pictures.size();
  const uint64_t total = headerBytes + data.size();
  if (total > UINT32_MAX) throw std::invalid_argument("a frame's total length is a 32-bit value");

  std::vector<uint8_t> frame(headerBytes, 0);
  frame[0] = 'J';
  frame[1] = static_cast<uint8_t>(options.pictures.size());
  frame[2] = options.flags;
  frame[3] = options.jpeg ? 0x80 : 0x00;
  PutBigEndian(frame, 4, total, 4);
  PutBigEndian(frame, 8, options.frameNumber, 8);
  PutBigEndian(frame, 16, options.pictureRate, 4);
  // Keeps the end of a long text and leaves a zero after it: of 40 characters the last 31 remain.
  const size_t keep = std::min(options.text.size(), kTextBytes - 1);
  std::copy(options.text.end() - static_cast<std::ptrdiff_t>(keep), options.text.end(), frame.begin() + 20);
  for (size_t i = 0; i < options.pictures.size(); ++i) {
    const size_t at = kFrameHeaderBytes + kFrameEntryBytes * i;
    const FramePicture& picture = options.pictures[i];
    PutBigEndian(frame, at, picture.seconds, 4);
    frame[at + 4] = picture.number;
    frame[at + 5] = picture.flags;
    PutBigEndian(frame, at + 6, picture.unit, 2);
  }
  frame.insert(frame.end(), data.begin(), data.end());
  return frame;
}

}  // namespace qmxenc
