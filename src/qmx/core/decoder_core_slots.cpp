#include "qmx/core/decoder_core_slots.h"

#include <cstring>

#include "common/byte_order.h"
#include "qmx/core/core_bit_reader.h"
#include "qmx/core/inverse_block_transform.h"

namespace {

DecoderCoreQuantisers g_quantisers;

// The slots in the order their data follows one another, for a whole group; the reader skips
// 32 bytes after the 12th and the 20th. Reading the first 12 gives the lowest luma band and the
// first chroma rows of every field, 20 adds the second luma band and Cr rows 4-7, 28 the rest of
// the luma bands, 36 the detail lines.
constexpr BYTE kWholeGroupOrder[kCoreSlotCount] = {0,  16, 24, 1,  17, 25, 2,  18, 26, 3,  19, 27,
                                                   8,  20, 9,  21, 10, 22, 11, 23, 4,  5,  6,  7,
                                                   12, 13, 14, 15, 28, 29, 30, 31, 32, 33, 34, 35};
constexpr bool WholeGroupSkipsAfter(int count) { return count == 12 || count == 20; }

// With the single-picture flag only the first field's nine slots are ever read; 32 bytes are
// skipped after the 3rd, 5th and 9th.
constexpr BYTE kSinglePictureOrder[9] = {0, 16, 24, 8, 20, 4, 12, 28, 32};
constexpr bool SinglePictureSkipsAfter(int count) { return count == 3 || count == 5 || count == 9; }

bool OutputIsResampled(const DecoderCoreContext* context) {
  auto keepsEveryPixel = [](int code) { return code == 1 || code == 6; };
  return !keepsEveryPixel(context->horizontalResampling) || !keepsEveryPixel(context->verticalResampling);
}

int SlotsToRead(const DecoderCoreContext* context) {
  int whole = 12;
  if (context->decodingScale == 1) whole = 20;
  if (context->decodingScale == 0) whole = OutputIsResampled(context) ? 28 : 36;
  return context->singlePicture ? whole / 4 : whole;
}

void MarkEnd(DecoderCoreSlot* slot) {
  const int entries = slot->countMinusOne + 1;
  for (int i = 0; i < kCoreSlotEndMarks; ++i) slot->positions[entries + i] = kCoreSlotEndMark;
}

// Positions: a counter from -1 advanced by one magnitude code per entry. Values: triples of
// magnitude, sign and run (run - 1 zeros, then the value) until four per entry are filled.
bool ReadSlot(CoreBitReader* reader, DecoderCoreSlot* slot) {
  const int entries = slot->countMinusOne + 1;
  if (!reader->ReadPositions(slot->positions, entries)) return false;
  // The zeros of the runs are there beforehand; each triple places its value run - 1 further on.
  // The slot's values have room for 16 more than its largest count: the last triple of a bad
  // slot may write up to 6 past its end before the count is found wrong.
  static_assert(sizeof(DecoderCoreSlot::values) / sizeof(SHORT) >= 4 * kCoreSlotMaxEntries + 6);
  SHORT* values = &slot->values[0][0];
  const int total = 4 * entries;
  std::memset(values, 0, sizeof(SHORT) * static_cast<size_t>(total));
  return reader->ReadValues(values, total);
}

}  // namespace

DecoderCoreQuantisers* DecoderCoreQuantiserArrays() { return &g_quantisers; }

int SetUpSlots(DecoderCoreContext* context) {
  const BYTE* group = context->group;
  int valid = 1;
  for (int j = 0; j < kCoreSlotCount; ++j) {
    const BYTE* header = group + kCoreSlotHeaderOffset + kCoreSlotHeaderPitch * j;
    DecoderCoreSlot* slot = context->slots[j];
    const SHORT countMinusOne = static_cast<SHORT>(ReadLittleEndian16(header));
    if (countMinusOne < -1 || countMinusOne > kCoreSlotMaxEntries - 1) {
      valid = 0;
      slot->countMinusOne = -1;
    } else {
      slot->countMinusOne = countMinusOne;
    }
    slot->quantiser = ReadLittleEndian16(header + 2);
    slot->firstQuantiser = static_cast<signed char>(header[2]);
    slot->secondQuantiser = static_cast<signed char>(header[3]);
    if (context->codingMode == 2) {
      auto inTable = [](int q) { return q >= 0 && q < kCoreStepCount; };
      if (!inTable(slot->firstQuantiser) || !inTable(slot->secondQuantiser)) valid = 0;
    }
    slot->runningPosition = 0;
    slot->readIndex = 0;
    MarkEnd(slot);
    g_quantisers.a[j] = static_cast<SHORT>(slot->quantiser);
    g_quantisers.b[j] = slot->firstQuantiser;
    g_quantisers.c[j] = slot->secondQuantiser;
  }
  return valid;
}

int ReadSlotLists(DecoderCoreContext* context) {
  const BYTE* order = context->singlePicture ? kSinglePictureOrder : kWholeGroupOrder;
  const int count = SlotsToRead(context);
  bool read[kCoreSlotCount] = {};
  for (int i = 0; i < count; ++i) read[order[i]] = true;
  for (int j = 0; j < kCoreSlotCount; ++j) {
    if (read[j]) continue;
    context->slots[j]->countMinusOne = -1;  // a slot the call does not read has no entries
    MarkEnd(context->slots[j]);
  }

  const DWORD start = context->codingMode == 0 ? kCoreSlotDataOffsetMode0 : kCoreSlotDataOffsetMode12;
  CoreBitReader reader(context->group, context->groupLength, start);
  for (int i = 0; i < count; ++i) {
    if (!ReadSlot(&reader, context->slots[order[i]])) return 0;
    reader.MoveToNextSlot();
    const bool skip = context->singlePicture ? SinglePictureSkipsAfter(i + 1) : WholeGroupSkipsAfter(i + 1);
    if (skip) reader.SkipBytes(32);
  }
  return 1;
}
