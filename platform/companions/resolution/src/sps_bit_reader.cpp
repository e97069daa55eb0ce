#include "sps_bit_reader.h"

namespace spsreader {

SpsBitReader::SpsBitReader(const uint8_t* data, size_t length) {
  rbsp_.reserve(length);
  int zeros = 0;
  for (size_t i = 0; i < length; ++i) {
    if (zeros >= 2 && data[i] == 3) {
      zeros = 0;
      continue;
    }
    zeros = data[i] == 0 ? zeros + 1 : 0;
    rbsp_.push_back(data[i]);
  }
}

uint32_t SpsBitReader::Bits(unsigned count) {
  uint32_t value = 0;
  for (unsigned i = 0; i < count; ++i) {
    const size_t byte = bit_ >> 3;
    uint32_t bit = 0;
    if (byte < rbsp_.size()) {
      bit = (rbsp_[byte] >> (7 - (bit_ & 7))) & 1u;
    } else {
      overrun_ = true;
    }
    value = (value << 1) | bit;
    ++bit_;
  }
  return value;
}

uint32_t SpsBitReader::UnsignedGolomb() {
  unsigned zeros = 0;
  while (!Flag()) {
    if (overrun_ || ++zeros > 31) {
      overrun_ = true;
      return 0;
    }
  }
  if (zeros == 0) return 0;
  return static_cast<uint32_t>((uint64_t{1} << zeros) - 1 + Bits(zeros));
}

int32_t SpsBitReader::SignedGolomb() {
  const uint32_t code = UnsignedGolomb();
  // 9.1.1: 1, 2, 3, 4 ... map to 1, -1, 2, -2 ...
  const int64_t magnitude = (static_cast<int64_t>(code) + 1) / 2;
  return static_cast<int32_t>((code & 1) != 0 ? magnitude : -magnitude);
}

}  // namespace spsreader
