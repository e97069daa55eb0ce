/*
 * Takes codes from a byte buffer, lowest bit of each byte first. Each read looks ahead through
 * Window, works out the value and the code's length, then hands that length to Use, which alone
 * checks the end and refuses without moving. The two slot moves change the position unchecked, so
 * a move past the end shows only when a later read is refused.
 */
#include "qmx/core/core_bit_reader.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the window is loaded in host order");

namespace {

// `count` bits of the window from bit `first` on, the first of them most significant.
int MostSignificantFirst(uint64_t window, int first, int count) {
  int value = 0;
  for (int i = 0; i < count; ++i) value = (value << 1) | static_cast<int>((window >> (first + i)) & 1);
  return value;
}

// Zeros are counted in reading order, from bit 0 up; zero is answered apart because the builtin is
// undefined for it.
int LeadingZeros(uint64_t window) { return window == 0 ? 64 : __builtin_ctzll(window); }

}  // namespace

CoreBitReader::CoreBitReader(const BYTE* data, DWORD length, DWORD startByte)
    : m_data(data), m_bitLength(static_cast<uint64_t>(length) * 8), m_length(length),
      m_bit(static_cast<uint64_t>(startByte) * 8) {}

uint64_t CoreBitReader::Window() const {
  const uint64_t byte = m_bit >> 3;
  uint64_t window = 0;
  if (byte + 8 <= m_length) {
    std::memcpy(&window, m_data + byte, 8);  // little-endian host: byte order is reading order
  } else {
    for (uint64_t i = 0; i < 8 && byte + i < m_length; ++i) window |= static_cast<uint64_t>(m_data[byte + i]) << (8 * i);
  }
  // Dropping the bits already used of the first byte leaves at least 57, enough for the longest
  // code of 30.
  return window >> (m_bit & 7);
}

bool CoreBitReader::Use(int bits) {
  if (m_bit + static_cast<uint64_t>(bits) > m_bitLength) return false;
  m_bit += static_cast<uint64_t>(bits);
  return true;
}

bool CoreBitReader::ReadMagnitude(int* value) {
  const uint64_t window = Window();
  const int zeros = LeadingZeros(window);
  int length = 0;
  switch (zeros) {
    case 0: *value = 1; length = 1; break;
    case 1: *value = 2 + MostSignificantFirst(window, 2, 1); length = 3; break;
    case 2: *value = 4 + MostSignificantFirst(window, 3, 2); length = 5; break;
    case 3:
      // 0001 then 11 is 8; any other two bits leave the code unread with the value 1.
      if (((window >> 4) & 3) == 3) {
        *value = 8;
        length = 6;
      } else {
        *value = 1;
        length = 0;
      }
      break;
    case 4: *value = 9 + MostSignificantFirst(window, 5, 3); length = 8; break;
    default: {
      // 00000 followed by 10110 gives 22 and uses ten bits; the cap of 15 keeps a code within 30
      // bits.
      const int bits = zeros < 15 ? zeros : 15;
      *value = MostSignificantFirst(window, bits, bits);
      length = 2 * bits;
      break;
    }
  }
  return Use(length);
}

bool CoreBitReader::ReadSign(bool* negative) {
  *negative = (Window() & 1) != 0;
  return Use(1);
}

bool CoreBitReader::ReadRun(int* run) {
  const int zeros = LeadingZeros(Window() & 0x3F);
  *run = zeros < 6 ? zeros + 1 : 7;
  return Use(zeros < 6 ? zeros + 1 : 6);
}

// From bit 17 this goes to 24, then 32; from bit 16, already a boundary, to 24.
void CoreBitReader::MoveToNextSlot() { m_bit = ((m_bit + 7) & ~static_cast<uint64_t>(7)) + 8; }

void CoreBitReader::SkipBytes(DWORD bytes) { m_bit += static_cast<uint64_t>(bytes) * 8; }
