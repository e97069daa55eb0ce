// Slot data of coded picture groups written as bit strings in reading order, for the decoder
// core's tests and benchmarks: '0' and '1' (spaces and '|' ignored) packed into bytes, the
// first bit into the lowest bit of the first byte.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class BitString {
 public:
  BitString& Add(const std::string& bits) {
    for (char c : bits) {
      if (c != '0' && c != '1') continue;
      if (m_bits % 8 == 0) m_bytes.push_back(0);
      if (c == '1') m_bytes.back() |= static_cast<BYTE>(1 << (m_bits % 8));
      ++m_bits;
    }
    return *this;
  }
  // Where the next slot starts: the next byte boundary (when not on one), then one byte further.
  BitString& EndSlot() {
    m_bits = (m_bits + 7) / 8 * 8 + 8;
    m_bytes.resize(m_bits / 8, 0);
    return *this;
  }
  BitString& SkipBytes(size_t bytes, BYTE fill = 0xFF) {
    m_bits = (m_bits + 7) / 8 * 8;
    m_bytes.resize(m_bits / 8, 0);
    m_bytes.insert(m_bytes.end(), bytes, fill);
    m_bits += 8 * bytes;
    return *this;
  }
  size_t BitCount() const { return m_bits; }
  const std::vector<BYTE>& Bytes() const { return m_bytes; }

 private:
  std::vector<BYTE> m_bytes;
  size_t m_bits = 0;
};

// The magnitude code of 1..32767 as a bit string, from the code table (for the tests that need
// many codes; the table itself is checked against hand-written strings).
inline std::string MagnitudeCode(int value) {
  auto digits = [](int v, int count) {
    std::string text;
    for (int i = count - 1; i >= 0; --i) text += ((v >> i) & 1) ? '1' : '0';
    return text;
  };
  if (value == 1) return "1";
  if (value <= 3) return "01" + digits(value - 2, 1);
  if (value <= 7) return "001" + digits(value - 4, 2);
  if (value == 8) return "000111";
  if (value <= 16) return "00001" + digits(value - 9, 3);
  int bits = 5;
  while (value > (1 << bits) - 1) ++bits;
  return std::string(bits, '0') + digits(value, bits);
}
