// The slot data's bit stream: bits go into each byte from the lowest bit up, and a code's first
// bit is the first one written. The three codes of the slot data: the magnitude code, the sign
// bit and the run code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qmxenc {

// The largest magnitude a code can carry (fifteen zeros, then fifteen bits), and the largest
// that the long form (sixteen or more zeros) can carry.
constexpr int kMaxMagnitude = 32767;
constexpr int kMaxLongFormMagnitude = 16383;

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  void PutBit(int bit);
  // The `count` low bits of `value`, most significant first.
  void PutBits(uint32_t value, int count);

  // The shortest code of `value` (1..32767; 0 only has the thirty-zero form).
  void PutMagnitude(int value);
  // The form with sixteen or more zeros: fifteen zeros, then the value in fifteen bits
  // (0..16383).
  void PutLongMagnitude(int value);
  void PutSign(bool negative) { PutBit(negative ? 1 : 0); }
  // r = 1..7: r - 1 zeros and a one, or six zeros for 7.
  void PutRun(int run);

  // Moves to the next byte boundary (when not on one) and one byte further, as the reader does
  // after each slot.
  void EndSlot();
  void SkipBytes(size_t count);

  size_t BitPosition() const { return bits_; }

 private:
  std::vector<uint8_t>& bytes_;
  size_t bits_ = 0;  // relative to where the writer started (a byte boundary)
  size_t start_ = bytes_.size();
};

// The length in bits of the shortest magnitude code of `value`.
int MagnitudeCodeLength(int value);

}  // namespace qmxenc
