// Byte helpers of the writer: big-endian stores and the pattern of uninterpreted bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace wzfwriter {

inline void StoreBe(std::vector<uint8_t>* bytes, size_t at, uint64_t value, uint32_t width) {
  for (uint32_t i = 0; i < width; ++i) (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

// A deterministic, mostly nonzero pattern for bytes that readers do not interpret: a reader
// that takes one of them for a field it does read gets a wrong value, not a lucky zero.
inline void FillPattern(std::vector<uint8_t>* bytes, size_t at, size_t size, uint32_t salt) {
  for (size_t i = 0; i < size; ++i) (*bytes)[at + i] = static_cast<uint8_t>(0xA5u ^ (salt * 29u + static_cast<uint32_t>(i) * 7u));
}

}  // namespace wzfwriter
