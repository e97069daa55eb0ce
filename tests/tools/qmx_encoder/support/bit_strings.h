// Bit strings in reading order ("0010 1...", spaces ignored) for comparing written bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qmxtest {

// The first `count` bits of `bytes`, lowest bit of each byte first.
std::string ReadingOrder(const std::vector<uint8_t>& bytes, size_t count);
// The bytes whose bits in reading order are `bits` (spaces ignored), padded with zero bits.
std::vector<uint8_t> BytesOf(const std::string& bits);
std::string Zeros(int count);

}  // namespace qmxtest
