// A coded picture group written from explicit slot contents, for groups made by hand (a lone
// coefficient, one detail line, chosen quantisers and flags) and for the encoder itself.
//
// Slot j (0..35) belongs to field j mod 4: slots 0-3 luma rows 0-3 of the low band, 4-7 its
// rows 4-7, 8-11 and 12-15 rows 0-3 and 4-7 of the horizontal high band, 16-19 and 20-23 Cr rows
// 0-3 and 4-7, 24-27 Cb rows 0-3, 28-31 and 32-35 coding mode 2's detail lines of the even and
// odd field lines. A block slot's entry at position 8k + l holds four values of unit k (block
// number 24 * block row + unit) at row l / 2, columns 4 (l mod 2) to 4 (l mod 2) + 3 of the
// slot's place; a detail slot's entry at 96 n + i holds detail values 4i to 4i + 3 of the n-th
// line of its parity.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace qmxenc {

struct SlotEntry {
  uint16_t position;
  std::array<int16_t, 4> values;
};

struct SlotCodeOptions {
  // A triple of +1 after two zeros is written as the four bits 0 0 0 1 alone, which the reader
  // takes as the magnitude code of length 0 (value 1) followed by its sign bit and run code,
  // wherever the two bits that follow are not 1 1.
  bool zeroLengthRow = true;
  // Every n-th nonzero magnitude (positions and values, counted over the group) below 16,384 is
  // written in the form with sixteen or more zeros; 0 never.
  int longFormPeriod = 0;
};

struct SlotCodeCounts {
  int zeroLengthCodes = 0;
  int longFormCodes = 0;
};

struct GroupSlot {
  std::vector<SlotEntry> entries;  // positions strictly growing
  int quantiser16 = 0;             // coding mode 0
  int first = 0, second = 0;       // coding modes 1 and 2 (signed bytes)
};

struct GroupContent {
  // Bits 0-1 size code, bit 2 line standard, bits 11-12 coding mode, bit 31 single picture:
  // the mode decides the header area (block flags from mode 1 on), the flag the slot order.
  uint32_t groupWord = 0;
  uint32_t groupValue = 0;
  std::array<uint32_t, 8> pictureValues{};
  int16_t temporalMode = 0;
  std::array<GroupSlot, 36> slots;
  std::array<uint8_t, 128> blockFlags{};  // bit k mod 8 of byte k / 8: block k (modes 1 and 2)
  SlotCodeOptions codes;
};

// The group word of a group of `pictures` (2, 4 or 8), 576 lines or not, coding mode `mode`.
uint32_t GroupWordOf(int pictures, bool lines576, int mode, bool singlePicture);

// Every slot's header holds its entry count minus one and its quantisers; the slot data holds
// the slots of the reading order (field 0's nine with the single-picture flag), so the entries
// of a slot outside that order are counted in its header but not written. Throws
// std::invalid_argument for positions that do not grow and std::out_of_range for values
// without a code (-32768).
std::vector<uint8_t> WriteGroup(const GroupContent& content, SlotCodeCounts* counts = nullptr);

}  // namespace qmxenc
