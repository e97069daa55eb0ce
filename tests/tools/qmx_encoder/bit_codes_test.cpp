// The three codes of the slot data as the encoder writes them, against the code table, and read
// back with the tests' own reader.
#include <gtest/gtest.h>

#include "bit_strings.h"
#include "bit_writer.h"
#include "group_reader.h"

namespace {

using qmxtest::ReadingOrder;
using qmxtest::Zeros;

// Passes the writer's bit position along with the bytes, so that the comparison covers the bits
// written and not the filling of the last byte.
std::string Written(void (*write)(qmxenc::BitWriter&, int), int value) {
  std::vector<uint8_t> bytes;
  qmxenc::BitWriter writer(bytes);
  write(writer, value);
  return ReadingOrder(bytes, writer.BitPosition());
}

// Plain functions, because a pointer to a member function does not convert to the pointer type
// that Written takes.
void Magnitude(qmxenc::BitWriter& w, int v) { w.PutMagnitude(v); }
void LongMagnitude(qmxenc::BitWriter& w, int v) { w.PutLongMagnitude(v); }
void RunCode(qmxenc::BitWriter& w, int v) { w.PutRun(v); }

// The rows sit at the edges where the form changes. 4 and 7 are two zeros and three binary digits,
// 8 has a code of its own, and 9 to 16 put the value less 9 in three bits after 00001: 16 gives
// 111. From 17 on, as many zeros as the value has digits come first, so 1000 has ten.
TEST(MagnitudeCode, EveryRowOfTheTable) {
  const std::pair<int, std::string> rows[] = {
      {1, "1"},
      {2, "010"},
      {3, "011"},
      {4, "00100"},
      {7, "00111"},
      {8, "000111"},
      {9, "00001000"},
      {16, "00001111"},
      {17, "00000" "10001"},
      {31, "00000" "11111"},
      {32, "000000" "100000"},
      {1000, Zeros(10) + "1111101000"},
      {16383, Zeros(14) + std::string(14, '1')},
      {16384, Zeros(15) + "1" + Zeros(14)},
      {32767, Zeros(15) + std::string(15, '1')},
      {0, Zeros(30)},
  };
  for (const auto& [value, bits] : rows) EXPECT_EQ(Written(Magnitude, value), bits) << value;
  // The long form has a fixed length of 30 bits: 15 zeros, then the value in 15 digits, however
  // small it is.
  EXPECT_EQ(Written(LongMagnitude, 5), Zeros(15) + "000000000000101");
  EXPECT_EQ(Written(LongMagnitude, 16383), Zeros(15) + "0" + std::string(14, '1'));
}

// Runs 1 to 6 are closed by a one after run - 1 zeros. Seven needs no closing one, since six zeros
// already tell it apart.
TEST(RunCode, OneToSevenAndTheSixZerosOfSeven) {
  const char* rows[] = {"1", "01", "001", "0001", "00001", "000001", "000000"};
  for (int run = 1; run <= 7; ++run) EXPECT_EQ(Written(RunCode, run), rows[run - 1]) << run;
}

// The reader the tests use elsewhere: the length-0 row reads 1 and leaves the reader in place.
TEST(MagnitudeCode, LengthZeroRowLeavesTheBitsUnread) {
  // Stops at 11 because tails 12 to 15 begin with 11, which would make the first six bits 000111,
  // the code for 8.
  for (int tail = 0; tail < 12; ++tail) {  // 0001 0000 .. 0001 1011
    const std::string bits = "0001" + std::string(1, '0' + (tail >> 3 & 1)) + std::string(1, '0' + (tail >> 2 & 1)) +
                             std::string(1, '0' + (tail >> 1 & 1)) + std::string(1, '0' + (tail & 1));
    const std::vector<uint8_t> bytes = qmxtest::BytesOf(bits);
    qmxtest::BitReader reader(bytes.data(), bytes.size(), 0);
    EXPECT_EQ(reader.Magnitude(), 1) << bits;
    EXPECT_EQ(reader.BitPosition(), 0u) << bits;
  }
  const std::vector<uint8_t> eight = qmxtest::BytesOf("000111");
  qmxtest::BitReader reader(eight.data(), eight.size(), 0);
  EXPECT_EQ(reader.Magnitude(), 8);
  EXPECT_EQ(reader.BitPosition(), 6u);
}

// The runs between the magnitudes vary the bit offset at which codes start. Reading must repeat
// the order of writing exactly, and ASSERT ends the test at the first difference, as a misread
// length would shift what follows.
TEST(MagnitudeCode, EveryValueReadsBackInBothForms) {
  std::vector<uint8_t> bytes;
  qmxenc::BitWriter writer(bytes);
  for (int value = 1; value <= qmxenc::kMaxMagnitude; ++value) {
    writer.PutMagnitude(value);
    writer.PutRun(value % 7 + 1);
  }
  for (int value = 0; value <= qmxenc::kMaxLongFormMagnitude; value += 7) writer.PutLongMagnitude(value);
  qmxtest::BitReader reader(bytes.data(), bytes.size(), 0);
  for (int value = 1; value <= qmxenc::kMaxMagnitude; ++value) {
    ASSERT_EQ(reader.Magnitude(), value);
    ASSERT_EQ(reader.Run(), value % 7 + 1);
  }
  for (int value = 0; value <= qmxenc::kMaxLongFormMagnitude; value += 7) ASSERT_EQ(reader.Magnitude(), value);
  EXPECT_EQ(reader.BitPosition(), writer.BitPosition());
  EXPECT_FALSE(reader.Overrun());
}

TEST(BitWriter, SlotEndsOnTheNextByteBoundaryAndOneByteFurther) {
  const std::pair<int, size_t> cases[] = {{0, 1}, {1, 2}, {8, 2}, {9, 3}};  // bits written -> bytes
  for (auto [bits, expected] : cases) {
    std::vector<uint8_t> bytes;
    qmxenc::BitWriter writer(bytes);
    // Writes ones, so that a zero in the last byte can only come from EndSlot. Nine bits fill two
    // bytes after rounding up, and the further byte makes three.
    writer.PutBits(0xFFFF, bits);
    writer.EndSlot();
    EXPECT_EQ(bytes.size(), expected) << bits << " bits";
    EXPECT_EQ(bytes.back(), 0) << bits << " bits";
  }
}

}  // namespace
