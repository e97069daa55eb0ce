/*
 * Maps slot numbers, options and field lines to the places, quantisers and transforms that a group
 * uses, through pure functions and constant tables. A slot number holds its field in slot % 4 and
 * its component and place in slot / 4, and the quantiser lookup relies on the same grouping by
 * fours. The reading order and the skip positions belong together, because the skips are indexes
 * into that order. The choice of unit coding and the test for whether flags are read branch on the
 * same options and have to agree.
 */
#include "group_layout.h"

namespace qmxenc {

size_t SlotDataStart(int codingMode) { return codingMode == 0 ? kSlotDataAtMode0 : kSlotDataAtModes12; }

int BlockRows(LineStandard standard) { return standard == LineStandard::Lines480 ? 30 : 36; }

int BlockCount(LineStandard standard) { return 24 * BlockRows(standard); }

SlotPlace PlaceOfSlot(int slot) {
  const int field = slot % 4;
  switch (slot / 4) {
    case 0: return {kLuma, field, 0, 0, false};
    case 1: return {kLuma, field, 4, 0, false};
    case 2: return {kLuma, field, 0, 8, false};
    case 3: return {kLuma, field, 4, 8, false};
    case 4: return {kCr, field, 0, 0, false};
    case 5: return {kCr, field, 4, 0, false};
    case 6: return {kCb, field, 0, 0, false};
    default: return {kLuma, field, 0, 0, true};
  }
}

int DetailSlot(int field, int line) { return (line % 2 == 0 ? 28 : 32) + field; }

const std::vector<int>& SlotOrder(bool singlePicture) {
  static const std::vector<int> group = {0,  16, 24, 1,  17, 25, 2,  18, 26, 3,  19, 27,
                                         8,  20, 9,  21, 10, 22, 11, 23, 4,  5,  6,  7,
                                         12, 13, 14, 15, 28, 29, 30, 31, 32, 33, 34, 35};
  static const std::vector<int> single = {0, 16, 24, 8, 20, 4, 12, 28, 32};
  return singlePicture ? single : group;
}

// The index counts places in SlotOrder, not slot numbers: index 11 of the group order is slot 27
// and index 19 is slot 23, so a changed order needs new indexes here. The single-picture order
// also skips after its last slot.
bool SkipAfter(bool singlePicture, size_t index) {
  if (singlePicture) return index == 2 || index == 4 || index == 8;
  return index == 11 || index == 19;
}

// For luma in field 2 this reads entries 2, 6, 10 and 10: both regions of columns 8 to 15 take the
// quantiser of slot 10, and that of slot 14 is not consulted.
void RegionQuantisers(const SlotQuantisers& table, QuantiserArray array, int component, int field,
                      int out[4]) {
  static constexpr int kFirstSlots[3][4] = {{0, 4, 8, 8}, {16, 20, 28, 28}, {24, 28, 28, 28}};
  const std::array<int, kSlotCount>& values =
      array == QuantiserArray::Mode0 ? table.mode0 : array == QuantiserArray::First ? table.first : table.second;
  for (int region = 0; region < 4; ++region) out[region] = values[kFirstSlots[component][region] + field];
}

bool BlockFlagsRead(const EncoderOptions& options) {
  return options.codingMode != 0 && !options.singlePicture && options.temporalMode != 0 &&
         options.temporalMode != 1;
}

UnitCoding UnitCodingOf(const EncoderOptions& options, bool blockFlag) {
  if (options.codingMode == 0) {
    const bool fourPoint = !options.singlePicture && options.temporalMode == 0;
    return {fourPoint ? TemporalKind::FourPoint : TemporalKind::None, QuantiserArray::Mode0};
  }
  const UnitCoding alternative = {options.pictures == 2 ? TemporalKind::Pairwise : TemporalKind::None,
                                  QuantiserArray::Second};
  if (options.singlePicture) return {TemporalKind::None, QuantiserArray::Second};
  if (options.temporalMode == 0) return {TemporalKind::FourPoint, QuantiserArray::First};
  if (options.temporalMode == 1) return alternative;
  // This return is reached exactly when BlockFlagsRead is true; on the earlier ones the flag has
  // no effect.
  return blockFlag ? alternative : UnitCoding{TemporalKind::FourPoint, QuantiserArray::First};
}

TransformVariant VariantOf(const EncoderOptions& options) {
  if (options.codingMode < 2) return TransformVariant::Shifted;
  return options.singlePicture ? TransformVariant::Single : TransformVariant::Stepped;
}

}  // namespace qmxenc
