// The tests' own reading of a coded picture group, written apart from the encoder: a bit reader,
// the three codes, the slot headers and the slot data in reading order, and a small scalar
// decoder to pictures at the group's own size. Only the block synthesis, temporal combination
// and luma line synthesis come from the encoder library (they are checked against worked
// examples in reconstruction_test.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qmxtest {

// Bits from each byte's lowest bit up. Reading past the end gives zeros and marks the read.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size, size_t startByte) : data_(data), size_(size), bit_(startByte * 8) {}
  int Peek(size_t ahead) const;
  int Get();
  uint32_t GetBits(int count);  // first bit most significant
  int Magnitude();              // the magnitude code
  int Run();                    // the run code
  void EndSlot();               // next byte boundary, then one byte further
  void Skip(size_t bytes) { bit_ += bytes * 8; }
  size_t BitPosition() const { return bit_; }
  bool Overrun() const { return overrun_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t bit_;
  bool overrun_ = false;
};

struct ReadSlot {
  int header = -1;  // entries minus one
  int quantiser16 = 0;
  int first = 0, second = 0;  // signed bytes
  std::vector<uint16_t> positions;
  std::vector<int16_t> values;  // 4 per entry
  size_t startByte = 0, endByte = 0;  // where its data starts, and where the next slot's starts
};

struct ReadGroup {
  std::string error;  // empty when the group reads
  uint32_t word = 0;
  int pictures = 0;
  bool lines576 = false;
  int mode = 0;
  bool single = false;
  uint32_t groupValue = 0;
  std::array<uint32_t, 8> pictureValues{};
  int16_t temporal = 0;
  std::array<uint8_t, 128> flags{};
  std::array<ReadSlot, 36> slots;
  std::vector<int> order;  // slots in reading order
  size_t end = 0;          // bytes the reading used, with its skips
};

// One slot's positions and values (slot.header + 1 entries), then the step to the next slot.
// False when the runs overshoot four values per entry or a code reads past the end.
bool ReadSlotEntries(BitReader& bits, ReadSlot& slot);

// The whole group as read at full size (every slot of the order).
ReadGroup ReadCodedGroup(const std::vector<uint8_t>& group);

struct RgbPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows top first
};

// Every picture of the group (one with the single-picture flag) at the group's own size.
// Empty when the group does not read.
std::vector<RgbPicture> DecodeCodedGroup(const std::vector<uint8_t>& group);

}  // namespace qmxtest
