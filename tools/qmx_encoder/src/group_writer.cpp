/*
 * Serialises one group into a byte vector: a header at fixed offsets, then the slots as a bit
 * stream. The header buffer is sized and filled first, and its size, which depends on the coding
 * mode, is where the slot data begins. The slots then go through WriteSlot in SlotOrder, sharing
 * one bit writer, one long-form counter and one set of code counts.
 */
#include "qmxenc/group_writer.h"

#include <algorithm>

#include "group_layout.h"
#include "slot_writer.h"

namespace qmxenc {

namespace {

void PutU16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  PutU16(bytes, at, static_cast<uint16_t>(value));
  PutU16(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace

// Four pictures, 576 lines and mode 2 without the single-picture bit give 0 | 4 | 2 << 11 =
// 0x1004. Picture counts other than 2 and 4 share size code 2.
uint32_t GroupWordOf(int pictures, bool lines576, int mode, bool singlePicture) {
  const uint32_t sizeCode = pictures == 2 ? 1 : pictures == 4 ? 0 : 2;
  return sizeCode | (lines576 ? 1u << 2 : 0u) | static_cast<uint32_t>(mode & 3) << 11 |
         (singlePicture ? 1u << 31 : 0u);
}

std::vector<uint8_t> WriteGroup(const GroupContent& content, SlotCodeCounts* counts) {
  // Mode value 3 in the word is laid out as mode 2, while the word itself is stored unchanged.
  const int mode = std::min<int>((content.groupWord >> 11) & 3, 2);
  const bool single = content.groupWord >> 31;
  std::vector<uint8_t> bytes(SlotDataStart(mode), 0);
  PutU32(bytes, kGroupWordAt, content.groupWord);
  PutU32(bytes, kGroupValueAt, content.groupValue);
  for (size_t i = 0; i < content.pictureValues.size(); ++i) {
    PutU32(bytes, kPictureValuesAt + kPictureValueStride * i, content.pictureValues[i]);
  }
  PutU16(bytes, kTemporalModeAt, static_cast<uint16_t>(content.temporalMode));
  for (int j = 0; j < kSlotCount; ++j) {
    const GroupSlot& slot = content.slots[j];
    const size_t at = kSlotHeadersAt + kSlotHeaderStride * j;
    // The header stores the entry count minus one, so an empty slot is written as 0xFFFF.
    PutU16(bytes, at, static_cast<uint16_t>(static_cast<int>(slot.entries.size()) - 1));
    if (mode == 0) {
      PutU16(bytes, at + 2, static_cast<uint16_t>(slot.quantiser16));
    } else {
      bytes[at + 2] = static_cast<uint8_t>(slot.first);
      bytes[at + 3] = static_cast<uint8_t>(slot.second);
    }
  }
  // In mode 0 the slot data starts where the flags would be.
  if (mode != 0) std::copy(content.blockFlags.begin(), content.blockFlags.end(), bytes.begin() + kBlockFlagsAt);

  BitWriter writer(bytes);
  SlotCodeCounts written;
  int longFormCounter = 0;
  // All 36 slot headers are filled above, but a single-picture group writes data for just the nine
  // slots in its order.
  const std::vector<int>& order = SlotOrder(single);
  for (size_t i = 0; i < order.size(); ++i) {
    WriteSlot(writer, content.slots[order[i]].entries, content.codes, longFormCounter, written);
    if (SkipAfter(single, i)) writer.SkipBytes(kSlotSkipBytes);
  }
  if (counts != nullptr) *counts = written;
  return bytes;
}

}  // namespace qmxenc
