// A big-endian bit reader over the raw bytes of a NAL unit's payload with the
// emulation-prevention bytes taken out (H.264 7.4.1), with the Exp-Golomb codes of 9.1.
// Reads past the end set the overrun flag and give zeros, so a caller checks once at the end
// of a run of fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace spsreader {

class SpsBitReader {
 public:
  // Copies `length` bytes from `data`, dropping each 03 that follows two zero bytes.
  SpsBitReader(const uint8_t* data, size_t length);

  uint32_t Bits(unsigned count);  // count 0..32
  bool Flag() { return Bits(1) != 0; }
  // ue(v); a code of more than 31 leading zeros is out of range (sets the overrun flag).
  uint32_t UnsignedGolomb();
  // se(v)
  int32_t SignedGolomb();

  bool Overrun() const { return overrun_; }

 private:
  std::vector<uint8_t> rbsp_;
  size_t bit_ = 0;
  bool overrun_ = false;
};

}  // namespace spsreader
