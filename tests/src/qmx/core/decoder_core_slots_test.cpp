// Slot headers and slot data: hand-assembled slot bytes with the positions and values they
// carry, the slot orders with their 32-byte skips, how many slots a call reads, and the groups
// that the slot reading refuses.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core_test_support.h"
#include "qmx/core/decoder_core_layout.h"
#include "qmx/core/decoder_core_slots.h"

namespace {

class SlotTest : public ::testing::Test {
 protected:
  // Takes a group through the call's set-up, the slot headers and the slot data.
  int Read(const std::vector<BYTE>& group, int scale = 0, int nativeSize = 1, int sizeIndex = 0) {
    DecoderCoreLayout layout = {};
    context_ = DecoderCoreGetContext();
    if (!PrepareDecoderCoreCall(context_, group.data(), static_cast<DWORD>(group.size()), bitmaps_.Buffers(), 0,
                                scale, sizeIndex, nativeSize, &layout))
      return -1;
    if (!SetUpSlots(context_)) return -2;
    return ReadSlotLists(context_);
  }
  const DecoderCoreSlot& Slot(int j) const { return *context_->slots[j]; }

  void ExpectEntries(int j, const std::vector<WORD>& positions, const std::vector<std::array<SHORT, 4>>& values) {
    const DecoderCoreSlot& slot = Slot(j);
    ASSERT_EQ(slot.countMinusOne + 1, static_cast<LONG>(positions.size())) << "slot " << j;
    for (size_t e = 0; e < positions.size(); ++e) {
      EXPECT_EQ(slot.positions[e], positions[e]) << "slot " << j << " entry " << e;
      for (int v = 0; v < 4; ++v) EXPECT_EQ(slot.values[e][v], values[e][v]) << "slot " << j << " entry " << e;
    }
    for (int m = 0; m < kCoreSlotEndMarks; ++m) EXPECT_EQ(slot.positions[positions.size() + m], kCoreSlotEndMark) << j;
  }

  TestBitmaps bitmaps_;
  DecoderCoreContext* context_ = nullptr;
};

// Slot data of a coding-mode-0 group, byte by byte. Slots in reading order 0, 16, 24, 1, 17,
// 25, 2, 18, 26, 3, 19, 27, then 32 skipped bytes, then 8, 20, ...
//   slot 0, 2 entries: positions 1 -> 0, 00001000 -> 9; values 00101 0 1 (5), 011 1 001 (two
//     zeros, -3), 010 0 0001 (three zeros, 2): bits 0-30, then the byte after the boundary
//   slot 16, 1 entry: 00100 -> position 3; 00111 1 0001 (three zeros, -7)
//   slots 24 and 1 empty: a byte each
//   slot 17, 1 entry: 1 -> position 0; 1 0 1 four times (1, 1, 1, 1)
//   slots 25, 2, 18, 26, 3, 19, 27 empty, then the 32 skipped bytes
//   slot 8, 1 entry: 011 -> position 2; 00001111 0 0001 (three zeros, 16)
const std::vector<BYTE> kHandSlotData = {
    0x21, 0xA8, 0x4E, 0x41, 0xFF,                         // slot 0 and the byte after it
    0x84, 0x47, 0xFF,                                     // slot 16
    0xFF, 0xFF,                                           // slots 24, 1
    0xDB, 0x16, 0xFF,                                     // slot 17
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,             // slots 25, 2, 18, 26, 3, 19, 27
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0x86, 0x87,                                           // slot 8
};

std::vector<BYTE> HandGroup(size_t dataBytes = kHandSlotData.size()) {
  TestGroup group;
  group.Word(0, 0, 0).Slot(0, 1, 0).Slot(16, 0, 0).Slot(17, 0, 0).Slot(8, 0, 0);
  std::vector<BYTE> bytes = group.Bytes();
  bytes.insert(bytes.end(), kHandSlotData.begin(), kHandSlotData.begin() + dataBytes);
  return bytes;
}

}  // namespace

TEST_F(SlotTest, TheBitStringsOfTheHandAssembledBytesPackToThoseBytes) {
  BitString bits;
  bits.Add("1 00001000 | 00101 0 1 | 011 1 001 | 010 0 0001").EndSlot();
  bits.Add("00100 | 00111 1 0001").EndSlot().EndSlot().EndSlot();
  bits.Add("1 | 101 101 101 101").EndSlot();
  for (int i = 0; i < 7; ++i) bits.EndSlot();
  bits.SkipBytes(32).Add("011 | 00001111 0 0001");
  std::vector<BYTE> expected = kHandSlotData;
  for (BYTE& b : expected) {
    if (b == 0xFF) b = 0;  // the unread bytes
  }
  std::vector<BYTE> packed = bits.Bytes();
  for (size_t i = 20; i < 52; ++i) packed[i] = 0;
  EXPECT_EQ(packed, expected);
}

TEST_F(SlotTest, HandAssembledSlotBytesGiveTheirPositionsAndValues) {
  ASSERT_EQ(Read(HandGroup(), 2), 1);  // scale 2: the first 12 slots of the order
  ExpectEntries(0, {0, 9}, {{5, 0, 0, -3}, {0, 0, 0, 2}});
  ExpectEntries(16, {3}, {{0, 0, 0, -7}});
  ExpectEntries(17, {0}, {{1, 1, 1, 1}});
  ExpectEntries(8, {}, {});  // not read at scale 2: no entries, whatever its header says
  EXPECT_EQ(Slot(0).runningPosition, 0);
  EXPECT_EQ(Slot(0).readIndex, 0);

  ASSERT_EQ(Read(HandGroup(), 1), 1);  // scale 1 reads slot 8 after the 32 skipped bytes
  ExpectEntries(8, {2}, {{0, 0, 0, 16}});
  ExpectEntries(0, {0, 9}, {{5, 0, 0, -3}, {0, 0, 0, 2}});
}

TEST_F(SlotTest, ACodeRunningPastTheGroupsEndMakesItInvalid) {
  struct Case { size_t dataBytes; int scale; int result; } cases[] = {
      {3, 2, 0},   // slot 0's last run code lies in byte 3
      {4, 2, 0},   // slot 16 starts at byte 5
      {12, 2, 1},  // the empty slots and the skip need no bytes
      {12, 1, 0},  // slot 8 lies past the end
      {54, 1, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(HandGroup(c.dataBytes), c.scale), c.result) << c.dataBytes;
}

TEST_F(SlotTest, ValueRunsMustFillExactlyFourCoefficientsPerEntry) {
  struct Case { const char* label; SHORT countMinusOne; std::string bits; int result; } cases[] = {
      {"four values", 0, "1 | 101 101 101 101", 1},
      {"the last run goes one past", 0, "1 | 101 101 101 1001", 0},
      {"a run of 7 past four", 0, "1 | 1 0 000000", 0},
      {"run 7 fills two entries but one", 1, "1 1 | 1 0 1 | 1 0 000000", 1},
      {"a zero value from 30 zeros", 0, "1 | 1 0 1 | 000000000000000000000000000000 0 001", 1},
  };
  for (const Case& c : cases) {
    BitString bits;
    bits.Add(c.bits);
    TestGroup group;
    group.Word(0, 0, 0).Slot(0, c.countMinusOne, 0).Data(bits);
    EXPECT_EQ(Read(group.Bytes(), 2), c.result) << c.label;
  }
  ExpectEntries(0, {0}, {{1, 0, 0, 0}});
}

TEST_F(SlotTest, PositionsThatWouldLeaveSixteenBitsMakeTheGroupInvalid) {
  const std::string max = MagnitudeCode(32767);
  struct Case { const char* label; SHORT countMinusOne; std::string positions; std::string values; int result; } cases[] = {
      {"65,533 then 65,536", 2, max + max + "011", "", 0},
      {"a first step of 0", 0, std::string(30, '0'), "1 0 0001", 0},
      {"65,533 then 65,535", 2, max + max + "010", "1 0 0001 | 1 0 0001 | 1 0 0001", 1},
  };
  for (const Case& c : cases) {
    BitString bits;
    bits.Add(c.positions).Add(c.values);
    TestGroup group;
    group.Word(0, 0, 0).Slot(0, c.countMinusOne, 0).Data(bits);
    EXPECT_EQ(Read(group.Bytes(), 2), c.result) << c.label;
  }
  ExpectEntries(0, {32766, 65533, 65535}, {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}});
}

TEST_F(SlotTest, SlotHeadersOutsideTheirRangesMakeTheGroupInvalid) {
  struct Case {
    const char* label;
    int codingMode;
    SHORT countMinusOne;
    signed char first;
    signed char second;
    int valid;
  } cases[] = {
      {"count -1", 0, -1, 0, 0, 1},       {"count -2", 0, -2, 0, 0, 0},
      {"count 13,827", 0, 13827, 0, 0, 1}, {"count 13,828", 0, 13828, 0, 0, 0},
      {"mode 2, 23 and 23", 2, 0, 23, 23, 1}, {"mode 2, first 24", 2, 0, 24, 0, 0},
      {"mode 2, second 24", 2, 0, 0, 24, 0},  {"mode 2, first -1", 2, 0, -1, 0, 0},
      {"mode 1, first 24", 1, 0, 24, -1, 1},  {"mode 3 counts as 2", 3, 0, 24, 0, 0},
  };
  for (const Case& c : cases) {
    TestGroup group;
    group.Word(0, 0, c.codingMode).Slot(35, c.countMinusOne, c.first, c.second);
    const std::vector<BYTE> bytes = group.Bytes();
    DecoderCoreLayout layout = {};
    DecoderCoreContext* context = DecoderCoreGetContext();
    ASSERT_TRUE(PrepareDecoderCoreCall(context, bytes.data(), static_cast<DWORD>(bytes.size()), bitmaps_.Buffers(), 0,
                                       0, 0, 1, &layout));
    EXPECT_EQ(SetUpSlots(context), c.valid) << c.label;
  }
  // The quantiser arrays: A the 16-bit quantiser, B and C its two bytes, sign-extended.
  TestGroup group;
  group.Word(0, 0, 1).Slot(3, -1, -3, 100).Slot(4, -1, 0, -1);
  const std::vector<BYTE> bytes = group.Bytes();
  DecoderCoreLayout layout = {};
  ASSERT_TRUE(PrepareDecoderCoreCall(DecoderCoreGetContext(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                     bitmaps_.Buffers(), 0, 0, 0, 1, &layout));
  ASSERT_EQ(SetUpSlots(DecoderCoreGetContext()), 1);
  const DecoderCoreQuantisers* arrays = DecoderCoreQuantiserArrays();
  EXPECT_EQ(arrays->a[3], 0x64FD);
  EXPECT_EQ(arrays->b[3], -3);
  EXPECT_EQ(arrays->c[3], 100);
  EXPECT_EQ(arrays->a[4], -256);  // 0xFF00
  EXPECT_EQ(arrays->c[4], -1);
}

namespace {

// Every slot of `order` carries one entry at position 0 whose last value is its slot number
// plus one; the skips are 32 bytes of 0xFF after the given counts.
std::vector<BYTE> NumberedSlots(const std::vector<int>& order, const std::vector<int>& skipsAfter, bool single,
                                int codingMode = 0) {
  BitString bits;
  for (size_t i = 0; i < order.size(); ++i) {
    bits.Add("1").Add(MagnitudeCode(order[i] + 1)).Add("0 0001").EndSlot();
    for (int skip : skipsAfter)
      if (static_cast<int>(i) + 1 == skip) bits.SkipBytes(32);
  }
  TestGroup group;
  group.Word(0, 0, codingMode, single);
  for (int slot = 0; slot < 36; ++slot) group.Slot(slot, 0, 0);
  return group.Data(bits).Bytes();
}

}  // namespace

TEST_F(SlotTest, WholeGroupsReadTheirSlotsInOrderAsFarAsScaleAndResamplingNeed) {
  const std::vector<int> order = {0, 16, 24, 1, 17, 25, 2, 18, 26, 3, 19, 27, 8,  20, 9,  21, 10, 22,
                                  11, 23, 4, 5, 6, 7, 12, 13, 14, 15, 28, 29, 30, 31, 32, 33, 34, 35};
  const std::vector<BYTE> group = NumberedSlots(order, {12, 20}, false);
  struct Case { const char* label; int scale; int nativeSize; int sizeIndex; size_t count; } cases[] = {
      {"scale 0, native", 0, 1, 0, 36},
      {"scale 0, 720 x 480 (every line twice)", 0, 0, 0, 36},
      {"scale 0, 360 x 240 (every second pixel)", 0, 0, 1, 28},
      {"scale 0, 240 x 160", 0, 0, 3, 28},
      {"scale 1", 1, 1, 0, 20},
      {"scale 2", 2, 1, 0, 12},
      {"scale 2, 180 x 120", 2, 0, 2, 12},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Read(group, c.scale, c.nativeSize, c.sizeIndex), 1) << c.label;
    for (size_t i = 0; i < order.size(); ++i) {
      const DecoderCoreSlot& slot = Slot(order[i]);
      if (i < c.count) {
        ASSERT_EQ(slot.countMinusOne, 0) << c.label << " slot " << order[i];
        EXPECT_EQ(slot.values[0][3], order[i] + 1) << c.label << " slot " << order[i];
      } else {
        EXPECT_EQ(slot.countMinusOne, -1) << c.label << " slot " << order[i];
        EXPECT_EQ(slot.positions[0], kCoreSlotEndMark) << c.label << " slot " << order[i];
      }
    }
  }
}

TEST_F(SlotTest, SinglePictureGroupsReadTheFirstFieldsNineSlots) {
  const std::vector<int> order = {0, 16, 24, 8, 20, 4, 12, 28, 32};
  const std::vector<BYTE> group = NumberedSlots(order, {3, 5, 9}, true, 1);
  struct Case { int scale; int nativeSize; int sizeIndex; size_t count; } cases[] = {
      {0, 1, 0, 9}, {0, 0, 1, 7}, {1, 1, 0, 5}, {2, 1, 0, 3},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Read(group, c.scale, c.nativeSize, c.sizeIndex), 1) << c.scale;
    for (int slot = 0; slot < 36; ++slot) {
      size_t at = 0;
      while (at < order.size() && order[at] != slot) ++at;
      const bool read = at < c.count;
      ASSERT_EQ(Slot(slot).countMinusOne, read ? 0 : -1) << "scale " << c.scale << " slot " << slot;
      if (read) {
        EXPECT_EQ(Slot(slot).values[0][3], slot + 1) << slot;
      }
    }
  }
}
