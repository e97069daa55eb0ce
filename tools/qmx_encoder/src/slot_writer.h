// A slot's entries and their serialisation: the positions as magnitude-code steps from -1, then
// the entries' four values each as (magnitude, sign, run) triples, where the run counts the
// zeros before the value plus one.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "bit_writer.h"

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

// Writes one slot's positions and values and ends it as the reader does (next byte boundary,
// one byte further). `longFormCounter` carries the long-form period across slots.
void WriteSlot(BitWriter& writer, const std::vector<SlotEntry>& entries,
               const SlotCodeOptions& options, int& longFormCounter, SlotCodeCounts& counts);

}  // namespace qmxenc
