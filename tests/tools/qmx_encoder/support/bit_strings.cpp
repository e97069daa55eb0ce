/*
 * Converts between byte vectors and strings of '0' and '1', where character i is bit i % 8 of byte
 * i / 8: the single byte 0x05 corresponds to "10100000".
 */
#include "bit_strings.h"

namespace qmxtest {

std::string ReadingOrder(const std::vector<uint8_t>& bytes, size_t count) {
  std::string bits;
  for (size_t i = 0; i < count && i / 8 < bytes.size(); ++i) bits += ((bytes[i / 8] >> (i % 8)) & 1) ? '1' : '0';
  return bits;
}

std::vector<uint8_t> BytesOf(const std::string& bits) {
  std::vector<uint8_t> bytes;
  size_t i = 0;
  for (char c : bits) {
    if (c == ' ') continue;
    if (i % 8 == 0) bytes.push_back(0);
    if (c == '1') bytes.back() = static_cast<uint8_t>(bytes.back() | 1u << (i % 8));
    ++i;
  }
  return bytes;
}

std::string Zeros(int count) { return std::string(static_cast<size_t>(count), '0'); }

}  // namespace qmxtest
