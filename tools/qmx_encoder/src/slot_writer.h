// A slot's entries and their serialisation: the positions as magnitude-code steps from -1, then
// the entries' four values each as (magnitude, sign, run) triples, where the run counts the
// zeros before the value plus one.
#pragma once

#include <vector>

#include "bit_writer.h"
#include "qmxenc/group_writer.h"

namespace qmxenc {

// Writes one slot's positions and values and ends it as the reader does (next byte boundary,
// one byte further). `longFormCounter` carries the long-form period across slots.
void WriteSlot(BitWriter& writer, const std::vector<SlotEntry>& entries,
               const SlotCodeOptions& options, int& longFormCounter, SlotCodeCounts& counts);

}  // namespace qmxenc
