/*
 * Turns the sparse slot lists into one unit's dense coefficients, a quarter of the block buffer
 * per field, and then combines the four quarters in time. Each slot remembers how far it has been
 * consumed, so units must be gathered in stream order and none skipped or repeated. Only listed
 * entries are stored; the other places keep what the buffer already held.
 */
#include "qmx/core/decoder_core_gather.h"

#include <cstring>

#include "qmx/core/core_kernels.h"
#include "qmx/core/decoder_core_slots.h"
#include "qmx/core/inverse_block_transform.h"

namespace {

int QuarterValues(int component) { return component == kCoreLuma ? 128 : 64; }

// Flags are packed lowest bit first: block 13 is bit 5 of byte 1.
bool BlockFlag(const DecoderCoreContext* context, int blockNumber) {
  return (context->group[kCoreBlockFlagsOffset + blockNumber / 8] >> (blockNumber % 8)) & 1;
}

}  // namespace

void PlaceSlotEntry(int component, int local, const SHORT entry[4], SHORT* place) {
  const unsigned l = static_cast<unsigned>(local);
  std::memcpy(place + (l / 2) * CoreQuarterWidth(component) + 4 * (l % 2), entry, 4 * sizeof(SHORT));
}

void GatherSlotGroup(int component, DecoderCoreSlot* const* slots, SHORT* place) {
  for (int field = 0; field < 4; ++field) {
    DecoderCoreSlot* slot = slots[field];
    const int start = slot->runningPosition;
    const int limit = start + 8;
    slot->runningPosition = static_cast<WORD>(limit);
    // Positions never fall, and the end marks lie beyond every limit; every entry from the read
    // index on lies at or after `start`. The index is kept in a register: the stores of the
    // coefficients could otherwise be taken to change it.
    const WORD* positions = slot->positions;
    // With a start of 16, positions 17 and 23 go to local numbers 1 (row 0, columns 4-7) and 7
    // (row 3, columns 4-7), while 24 waits for the next unit. An empty slot has an end mark at
    // index 0, so the loop needs no entry count.
    int index = slot->readIndex;
    for (int position; (position = positions[index]) < limit; ++index)
      PlaceSlotEntry(component, position - start, slot->values[index], place + field * QuarterValues(component));
    slot->readIndex = static_cast<WORD>(index);
  }
}

// The array has to match the transform's case, because the caller dequantises with it: A in coding
// mode 0, otherwise B with the four-point transform and C without it.
CoreTemporalTransform ChooseTemporalTransform(const DecoderCoreContext* context, int blockNumber, int* array) {
  if (context->codingMode == 0) {
    *array = kCoreArrayA;
    return !context->singlePicture && context->temporalMode == 0 ? CoreTemporalTransform::kFourPoint
                                                                 : CoreTemporalTransform::kNone;
  }
  const CoreTemporalTransform pairsOrNone =
      context->groupSize == 2 ? CoreTemporalTransform::kPairwise : CoreTemporalTransform::kNone;
  if (context->singlePicture) {
    *array = kCoreArrayC;
    return CoreTemporalTransform::kNone;
  }
  if (context->temporalMode == 0) {
    *array = kCoreArrayB;
    return CoreTemporalTransform::kFourPoint;
  }
  // The block flag counts only for temporal modes other than 0 and 1. Coding mode 0 must have
  // returned before this, since its slot data begins at the offset where the flags would lie.
  if (context->temporalMode == 1 || BlockFlag(context, blockNumber)) {
    *array = kCoreArrayC;
    return pairsOrNone;
  }
  *array = kCoreArrayB;
  return CoreTemporalTransform::kFourPoint;
}

void ApplyTemporalTransform(CoreTemporalTransform transform, SHORT* blockBuffer, int values, int pitch) {
  CoreKernels().temporal(transform, blockBuffer, values, pitch);
}

int GatherUnitCoefficients(int component, SHORT* blockBuffer, DecoderCoreContext* context, int blockNumber) {
  DecoderCoreSlot* const* slots = context->slots;
  const int width = CoreQuarterWidth(component);
  switch (component) {
    case kCoreLuma:
      // Each slot group fills a block of 4 rows by 8 columns. For luma, slots 0-3 take the top
      // left, 8-11 the top right, 4-7 the bottom left and 12-15 the bottom right.
      GatherSlotGroup(component, slots + 0, blockBuffer);
      GatherSlotGroup(component, slots + 8, blockBuffer + 8);
      GatherSlotGroup(component, slots + 4, blockBuffer + 4 * width);
      GatherSlotGroup(component, slots + 12, blockBuffer + 4 * width + 8);
      break;
    case kCoreCr:
      GatherSlotGroup(component, slots + 16, blockBuffer);
      GatherSlotGroup(component, slots + 20, blockBuffer + 4 * width);
      break;
    default:
      GatherSlotGroup(component, slots + 24, blockBuffer);  // Cb rows 4-7 carry no coefficients
      break;
  }
  int array = kCoreArrayA;
  const CoreTemporalTransform transform = ChooseTemporalTransform(context, blockNumber, &array);
  // The pitch equals the value count because the quarters lie back to back.
  ApplyTemporalTransform(transform, blockBuffer, QuarterValues(component), QuarterValues(component));
  return array;
}
