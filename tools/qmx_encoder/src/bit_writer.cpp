/*
 * Appends variable-length codes to a byte vector that the caller owns. The codes all go through
 * PutBit, which grows the vector as needed; SkipBytes instead moves the position and pads with
 * zeros. A magnitude or run outside its range throws before any bit is written.
 */
#include "bit_writer.h"

#include <bit>
#include <stdexcept>

namespace qmxenc {

void BitWriter::PutBit(int bit) {
  const size_t byte = start_ + bits_ / 8;
  if (byte >= bytes_.size()) bytes_.resize(byte + 1, 0);
  if (bit) bytes_[byte] = static_cast<uint8_t>(bytes_[byte] | (1u << (bits_ % 8)));
  ++bits_;
}

void BitWriter::PutBits(uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i) PutBit((value >> i) & 1u);
}

// The zeros ahead of the first one pick the form: 5 becomes 00101, 8 becomes 000111, 12 becomes
// 00001011 and 17 becomes 00000 10001.
void BitWriter::PutMagnitude(int value) {
  if (value < 0 || value > kMaxMagnitude) throw std::out_of_range("magnitude outside 0..32767");
  if (value == 0) {
    PutLongMagnitude(0);
  } else if (value == 1) {
    PutBit(1);
  } else if (value <= 3) {
    PutBits(0b010 | static_cast<uint32_t>(value - 2), 3);
  } else if (value <= 7) {
    PutBits(0b00100 | static_cast<uint32_t>(value - 4), 5);
  } else if (value == 8) {
    PutBits(0b000111, 6);
  } else if (value <= 16) {
    PutBits(0b00001000 | static_cast<uint32_t>(value - 9), 8);
  } else {
    // L zeros, then the L bits of the value, whose first bit is the one that ends the zeros.
    const int length = std::bit_width(static_cast<unsigned>(value));
    PutBits(0, length);
    PutBits(static_cast<uint32_t>(value), length);
  }
}

void BitWriter::PutLongMagnitude(int value) {
  // The limit keeps the top bit of the fifteen-bit value zero, which gives the sixteenth zero that
  // marks this form.
  if (value < 0 || value > kMaxLongFormMagnitude) throw std::out_of_range("long form outside 0..16383");
  PutBits(0, 15);
  PutBits(static_cast<uint32_t>(value), 15);
}

void BitWriter::PutRun(int run) {
  if (run < 1 || run > 7) throw std::out_of_range("run outside 1..7");
  PutBits(0, run - 1 < 6 ? run - 1 : 6);
  if (run < 7) PutBit(1);
}

void BitWriter::EndSlot() {
  // Rounds up to a whole byte first: from bit 13 the position goes to 16 and then to 24, and from
  // 16 also to 24.
  bits_ = (bits_ + 7) / 8 * 8;
  SkipBytes(1);
}

void BitWriter::SkipBytes(size_t count) {
  bits_ = (bits_ + 7) / 8 * 8 + count * 8;
  if (start_ + bits_ / 8 > bytes_.size()) bytes_.resize(start_ + bits_ / 8, 0);
}

int MagnitudeCodeLength(int value) {
  if (value == 0) return 30;
  if (value == 1) return 1;
  if (value <= 3) return 3;
  if (value <= 7) return 5;
  if (value == 8) return 6;
  if (value <= 16) return 8;
  return 2 * std::bit_width(static_cast<unsigned>(value));
}

}  // namespace qmxenc
