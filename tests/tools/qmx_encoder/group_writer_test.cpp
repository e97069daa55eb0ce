// Groups written from slot contents given by hand: where each slot's data lands, its bits, and
// what the header says of slots outside the reading order.
#include <gtest/gtest.h>

#include "bit_strings.h"
#include "group_reader.h"
#include "qmxenc/group_writer.h"

namespace {

using qmxenc::GroupContent;
using qmxtest::Zeros;

// Every slot holds one entry of its own (position j, first value j + 1), so a slot read in the
// wrong place shows. 32 bytes lie between the 12th and 13th and the 20th and 21st slot read.
TEST(WriteGroup, SlotsFollowTheReadingOrderWithTheSkips) {
  GroupContent content;
  content.groupWord = qmxenc::GroupWordOf(4, false, 2, false);
  for (int j = 0; j < 36; ++j) {
    content.slots[j].entries = {{static_cast<uint16_t>(j), {static_cast<int16_t>(j + 1), 0, 0, 0}}};
    content.slots[j].first = j % 24;
    content.slots[j].second = 23 - j % 24;
  }
  const std::vector<uint8_t> group = qmxenc::WriteGroup(content);
  const qmxtest::ReadGroup read = qmxtest::ReadCodedGroup(group);
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(read.end, group.size());
  for (int j = 0; j < 36; ++j) {
    ASSERT_EQ(read.slots[j].positions, std::vector<uint16_t>{static_cast<uint16_t>(j)}) << "slot " << j;
    EXPECT_EQ(read.slots[j].values[0], j + 1) << "slot " << j;
    EXPECT_EQ(read.slots[j].first, j % 24);
    EXPECT_EQ(read.slots[j].second, 23 - j % 24);
  }
  const std::vector<int> order = {0,  16, 24, 1,  17, 25, 2,  18, 26, 3,  19, 27, 8,  20, 9,  21, 10, 22,
                                  11, 23, 4,  5,  6,  7,  12, 13, 14, 15, 28, 29, 30, 31, 32, 33, 34, 35};
  EXPECT_EQ(read.slots[0].startByte, 1472u);
  for (size_t i = 1; i < order.size(); ++i) {
    const size_t gap = (i == 12 || i == 20) ? 32 : 0;
    EXPECT_EQ(read.slots[order[i]].startByte, read.slots[order[i - 1]].endByte + gap) << "slot " << order[i];
  }
}

// One Cr value of field 0, unit 5, local number 3 (row 1, columns 4-7), the second of its four:
// position 43 is the step 44 from -1 (six zeros, 101100), then 7 after one zero and the two
// zeros after it as a 0 with run 2. Slot 0 before it is empty: one byte.
TEST(WriteGroup, ALoneCoefficientInItsBits) {
  GroupContent content;
  content.groupWord = qmxenc::GroupWordOf(4, false, 1, false);
  content.temporalMode = 1;
  content.slots[16].entries = {{43, {0, 7, 0, 0}}};
  const std::vector<uint8_t> group = qmxenc::WriteGroup(content);
  const std::string bits = "000000101100" "00111" "0" "01" + Zeros(30) + "0" "01";
  const std::vector<uint8_t> slot16(group.begin() + 1473, group.end());
  EXPECT_EQ(qmxtest::ReadingOrder(slot16, bits.size()), bits);
  EXPECT_EQ(group.size(), 1472 + 1 + ((bits.size() + 7) / 8 + 1) + 34 + 64);
  EXPECT_EQ(group[204 + 32 * 16], 0);  // one entry
  EXPECT_EQ(group[204 + 32 * 16 + 1], 0);
}

// With the single-picture flag only field 0's nine slots are written, with skips after the
// 3rd, 5th and 9th; a slot outside them keeps its count in the header.
TEST(WriteGroup, SinglePictureWritesFieldZeroAlone) {
  GroupContent content;
  content.groupWord = qmxenc::GroupWordOf(8, true, 0, true);
  content.slots[1].entries = {{0, {1, 0, 0, 0}}, {9, {2, 0, 0, 0}}};
  content.slots[32].entries = {{5, {0, 0, 0, -3}}};
  content.slots[5].quantiser16 = 0x1234;
  const std::vector<uint8_t> group = qmxenc::WriteGroup(content);
  EXPECT_EQ(group[3], 0x80);
  EXPECT_EQ(group[0], 0x06);  // 8 pictures, 576 lines
  EXPECT_EQ(group[204 + 32], 1);  // slot 1: two entries, not written
  EXPECT_EQ(group[204 + 32 * 5 + 2], 0x34);
  EXPECT_EQ(group[204 + 32 * 5 + 3], 0x12);
  const qmxtest::ReadGroup read = qmxtest::ReadCodedGroup(group);
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(read.order.size(), 9u);
  EXPECT_EQ(read.end, group.size());
  // Slots 0, 16, 24 (3 bytes), skip, 8, 20 (2), skip, 4, 12, 28 (3), then 32.
  const size_t slot32 = 1344 + 3 + 32 + 2 + 32 + 3;
  EXPECT_EQ(read.slots[32].startByte, slot32);
  // Position 5 is the step 6; -3 after three zeros: 13 bits, two bytes and one more, and the
  // skip after the 9th slot ends the group.
  EXPECT_EQ(qmxtest::ReadingOrder(std::vector<uint8_t>(group.begin() + slot32, group.end()), 24),
            "00110" "011" "1" "0001" + Zeros(11));
  EXPECT_EQ(group.size(), slot32 + 3 + 32);
}

}  // namespace
