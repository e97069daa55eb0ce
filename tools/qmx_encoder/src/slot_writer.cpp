#include "slot_writer.h"

#include <cstdlib>
#include <stdexcept>

namespace qmxenc {

namespace {

struct Triple {
  int magnitude;
  bool negative;
  int run;
};

// The flattened values as triples. Runs longer than 7 (never made by the encoder's entries,
// whose nonzero values are at most six zeros apart) and trailing zeros are closed by triples of
// magnitude 0.
std::vector<Triple> ValueTriples(const std::vector<SlotEntry>& entries) {
  std::vector<Triple> triples;
  int zeros = 0;
  for (const SlotEntry& entry : entries) {
    for (int16_t value : entry.values) {
      if (value == 0) {
        if (++zeros == 7) {
          triples.push_back({0, false, 7});
          zeros = 0;
        }
        continue;
      }
      if (value == -32768) throw std::out_of_range("coefficient -32768 has no code");
      triples.push_back({std::abs(value), value < 0, zeros + 1});
      zeros = 0;
    }
  }
  if (zeros > 0) triples.push_back({0, false, zeros});
  return triples;
}

void PutCountedMagnitude(BitWriter& writer, int value, const SlotCodeOptions& options,
                         int& longFormCounter, SlotCodeCounts& counts) {
  if (value != 0 && options.longFormPeriod > 0 && value <= kMaxLongFormMagnitude &&
      ++longFormCounter % options.longFormPeriod == 0) {
    writer.PutLongMagnitude(value);
    ++counts.longFormCodes;
    return;
  }
  writer.PutMagnitude(value);
}

}  // namespace

void WriteSlot(BitWriter& writer, const std::vector<SlotEntry>& entries,
               const SlotCodeOptions& options, int& longFormCounter, SlotCodeCounts& counts) {
  int previous = -1;
  for (const SlotEntry& entry : entries) {
    if (entry.position <= previous) throw std::invalid_argument("slot positions must grow");
    PutCountedMagnitude(writer, entry.position - previous, options, longFormCounter, counts);
    previous = entry.position;
  }
  const std::vector<Triple> triples = ValueTriples(entries);
  for (size_t i = 0; i < triples.size(); ++i) {
    const Triple& t = triples[i];
    // The bits after 0 0 0 1 start the next triple: 1 1 only when it is a -1 in its short form.
    const bool nextStartsOneOne = i + 1 < triples.size() && triples[i + 1].magnitude == 1 &&
                                  triples[i + 1].negative;
    if (options.zeroLengthRow && t.magnitude == 1 && !t.negative && t.run == 3 && !nextStartsOneOne) {
      ++counts.zeroLengthCodes;  // nothing of the magnitude code is written
    } else {
      PutCountedMagnitude(writer, t.magnitude, options, longFormCounter, counts);
    }
    writer.PutSign(t.negative);
    writer.PutRun(t.run);
  }
  writer.EndSlot();
}

}  // namespace qmxenc
