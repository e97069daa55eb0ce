// Slots assembled by hand: the bits the encoder writes for them, in reading order, and what the
// tests' reader makes of them.
#include <gtest/gtest.h>

#include "bit_strings.h"
#include "group_reader.h"
#include "slot_writer.h"

namespace {

using qmxenc::SlotEntry;
using qmxtest::Zeros;

struct SlotCase {
  const char* name;
  std::vector<SlotEntry> entries;
  qmxenc::SlotCodeOptions options;
  std::string bits;  // in reading order, before the end of the slot
  int zeroLengthCodes;
  int longFormCodes;
};

class HandAssembledSlot : public testing::TestWithParam<SlotCase> {};

TEST_P(HandAssembledSlot, WritesTheBitsAndReadsBack) {
  const SlotCase& c = GetParam();
  std::vector<uint8_t> bytes;
  qmxenc::BitWriter writer(bytes);
  int counter = 0;
  qmxenc::SlotCodeCounts counts;
  qmxenc::WriteSlot(writer, c.entries, c.options, counter, counts);

  std::string expected;
  for (char b : c.bits) {
    if (b != ' ') expected += b;
  }
  // The slot ends on the next byte boundary and one byte further, all zero bits.
  const size_t bytesUsed = (expected.size() + 7) / 8 + 1;
  ASSERT_EQ(bytes.size(), bytesUsed);
  EXPECT_EQ(qmxtest::ReadingOrder(bytes, bytes.size() * 8), expected + Zeros(static_cast<int>(bytesUsed * 8 - expected.size())));
  EXPECT_EQ(counts.zeroLengthCodes, c.zeroLengthCodes);
  EXPECT_EQ(counts.longFormCodes, c.longFormCodes);

  qmxtest::BitReader reader(bytes.data(), bytes.size(), 0);
  qmxtest::ReadSlot slot;
  slot.header = static_cast<int>(c.entries.size()) - 1;
  ASSERT_TRUE(qmxtest::ReadSlotEntries(reader, slot));
  EXPECT_EQ(reader.BitPosition(), bytesUsed * 8);
  ASSERT_EQ(slot.positions.size(), c.entries.size());
  for (size_t e = 0; e < c.entries.size(); ++e) {
    EXPECT_EQ(slot.positions[e], c.entries[e].position);
    for (int v = 0; v < 4; ++v) EXPECT_EQ(slot.values[4 * e + v], c.entries[e].values[v]) << e << "/" << v;
  }
}

const qmxenc::SlotCodeOptions kDefault{true, 0};
const qmxenc::SlotCodeOptions kNoZeroLength{false, 0};
const qmxenc::SlotCodeOptions kLongEverySecond{true, 2};

INSTANTIATE_TEST_SUITE_P(
    Slots, HandAssembledSlot,
    testing::Values(
        SlotCase{"Empty", {}, kDefault, "", 0, 0},
        // Positions 0 and 8: steps 1 and 8. Values 1, then six zeros and -2 (run 7).
        SlotCase{"RunOfSeven",
                 {{0, {1, 0, 0, 0}}, {8, {0, 0, 0, -2}}},
                 kDefault,
                 "1 000111  1 0 1  010 1 000000",
                 0,
                 0},
        // +1 after two zeros as the length-0 code (0 0 0 1 read as sign 0 and run 3), then 5
        // after one zero; the three trailing zeros close with a 0 magnitude (thirty zeros).
        SlotCase{"LengthZeroCode",
                 {{3, {0, 0, 1, 0}}, {4, {5, 0, 0, 0}}},
                 kDefault,
                 "00100 1  0 001  00101 0 01  " + Zeros(30) + " 0 001",
                 1,
                 0},
        SlotCase{"LengthZeroCodeOff",
                 {{3, {0, 0, 1, 0}}, {4, {5, 0, 0, 0}}},
                 kNoZeroLength,
                 "00100 1  1 0 001  00101 0 01  " + Zeros(30) + " 0 001",
                 0,
                 0},
        // A -1 next would make the bits after 0 0 0 1 read 1 1 (the code of 8).
        SlotCase{"LengthZeroCodeNotBeforeMinusOne",
                 {{0, {0, 0, 1, -1}}},
                 kDefault,
                 "1  1 0 001  1 1 1",
                 0,
                 0},
        // Every second magnitude in the form with sixteen or more zeros (the 0 is not counted).
        SlotCase{"LongForm",
                 {{5, {3, 0, 0, 0}}},
                 kLongEverySecond,
                 "00110  " + Zeros(15) + "000000000000011 0 1  " + Zeros(30) + " 0 001",
                 0,
                 1},
        // An entry of four zeros: seven zeros go as a 0 after six, the rest as a run before 4.
        SlotCase{"LongZeroRun",
                 {{0, {1, 0, 0, 0}}, {1, {0, 0, 0, 0}}, {2, {0, 0, 0, 4}}},
                 kDefault,
                 "1 1 1  1 0 1  " + Zeros(30) + " 0 000000  00100 0 0001",
                 0,
                 0}),
    [](const testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

TEST(WriteSlot, RefusesPositionsThatDoNotGrowAndValuesWithoutACode) {
  std::vector<uint8_t> bytes;
  qmxenc::BitWriter writer(bytes);
  int counter = 0;
  qmxenc::SlotCodeCounts counts;
  EXPECT_THROW(qmxenc::WriteSlot(writer, {{4, {1, 0, 0, 0}}, {4, {1, 0, 0, 0}}}, kDefault, counter, counts),
               std::invalid_argument);
  EXPECT_THROW(qmxenc::WriteSlot(writer, {{0, {-32768, 0, 0, 0}}}, kDefault, counter, counts), std::out_of_range);
}

}  // namespace
