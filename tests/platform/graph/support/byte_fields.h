// Fixed-width fields read out of the bytes of a written file (WAV, BMP, PNG), for the
// tests that check the headers the sinks write. Works on std::string and std::vector<uint8_t>.
#pragma once

#include <cstddef>
#include <cstdint>

namespace graphtest {

template <class Bytes>
uint32_t ByteAt(const Bytes& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at]));
}

template <class Bytes>
uint16_t Le16(const Bytes& b, size_t at) {
  return static_cast<uint16_t>(ByteAt(b, at) | (ByteAt(b, at + 1) << 8));
}

template <class Bytes>
uint32_t Le32(const Bytes& b, size_t at) {
  return ByteAt(b, at) | (ByteAt(b, at + 1) << 8) | (ByteAt(b, at + 2) << 16) | (ByteAt(b, at + 3) << 24);
}

template <class Bytes>
uint32_t Be32(const Bytes& b, size_t at) {
  return (ByteAt(b, at) << 24) | (ByteAt(b, at + 1) << 16) | (ByteAt(b, at + 2) << 8) | ByteAt(b, at + 3);
}

}  // namespace graphtest
