// Where things sit in a coded picture group (little-endian fields), the slots' places in the
// units and their reading order, and the decoder's rules for which temporal transform and
// quantisers a unit gets.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "qmxenc/encoder.h"
#include "qmxenc/reconstruction.h"

namespace qmxenc {

constexpr size_t kGroupWordAt = 0;
constexpr size_t kGroupValueAt = 4;
constexpr size_t kPictureValuesAt = 20, kPictureValueStride = 16;
constexpr size_t kTemporalModeAt = 172;
constexpr size_t kSlotHeadersAt = 204, kSlotHeaderStride = 32;
constexpr size_t kBlockFlagsAt = 1344, kBlockFlagBytes = 128;
constexpr size_t kSlotDataAtMode0 = 1344, kSlotDataAtModes12 = 1472;
constexpr int kSlotCount = 36;
constexpr size_t kSlotSkipBytes = 32;
constexpr int kPositionsPerBlock = 8;
constexpr int kPositionsPerDetailLine = 96;

size_t SlotDataStart(int codingMode);
int BlockRows(LineStandard standard);
int BlockCount(LineStandard standard);

// Slot j's component and field, and the rows and columns of the field's quarter that its
// entries fill (a 4 x 8 place; a block slot's local number l is row l / 2, columns
// 4 (l mod 2) to 4 (l mod 2) + 3 of it). Detail slots (28-35) have `detail` set.
struct SlotPlace {
  int component;
  int field;
  int firstRow;
  int firstColumn;
  bool detail;
};
SlotPlace PlaceOfSlot(int slot);
int DetailSlot(int field, int line);  // the detail slot of a field line (even lines: 28 + f)

// The slots in the order they follow each other in the slot data, and after which of them (by
// index in that order) 32 bytes are skipped. The single-picture order holds field 0's slots.
const std::vector<int>& SlotOrder(bool singlePicture);
bool SkipAfter(bool singlePicture, size_t index);

// The three quantiser arrays the decoder builds from the slot headers: the 16-bit quantiser
// (mode 0), the first and the second 8-bit quantiser (modes 1 and 2).
enum class QuantiserArray { Mode0, First, Second };
struct SlotQuantisers {
  std::array<int, kSlotCount> mode0{};
  std::array<int, kSlotCount> first{};
  std::array<int, kSlotCount> second{};
};

// A unit's four region quantisers in field `field`, as the decoder picks them from the array.
void RegionQuantisers(const SlotQuantisers& table, QuantiserArray array, int component, int field,
                      int out[4]);

struct UnitCoding {
  TemporalKind temporal;
  QuantiserArray array;
};
// What the decoder does with a unit of the group described by `options` whose block flag is
// `blockFlag`.
UnitCoding UnitCodingOf(const EncoderOptions& options, bool blockFlag);
// Whether the decoder reads the block flags of such a group at all.
bool BlockFlagsRead(const EncoderOptions& options);
TransformVariant VariantOf(const EncoderOptions& options);

}  // namespace qmxenc
