// The slot data's three codes read from hand-written bit strings and literal bytes: every row
// of the magnitude code (the unread 0001 form, 16 or more zeros, the 30-zero 0), the sign bit,
// the run code; the group's end bounds what a code may use while look-ahead sees zeros.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core_test_support.h"
#include "qmx/core/core_bit_reader.h"

namespace {

struct MagnitudeCase {
  std::string bits;
  int value;
  int length;
};

void ExpectMagnitudes(const MagnitudeCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const MagnitudeCase& c = cases[i];
    // A 1 after the code, then padding, so that every code has a defined end.
    BitString bits;
    bits.Add(c.bits).Add("1").Add(std::string(40, '0'));
    CoreBitReader reader(bits.Bytes().data(), static_cast<DWORD>(bits.Bytes().size()), 0);
    int value = -1;
    ASSERT_TRUE(reader.ReadMagnitude(&value)) << c.bits;
    EXPECT_EQ(value, c.value) << c.bits;
    EXPECT_EQ(reader.BitPosition(), static_cast<uint64_t>(c.length)) << c.bits;
  }
}

}  // namespace

TEST(CoreBitReader, MagnitudeCodeRows) {
  const MagnitudeCase cases[] = {
      {"1", 1, 1},
      {"010", 2, 3},
      {"011", 3, 3},
      {"00100", 4, 5},
      {"00101", 5, 5},
      {"00110", 6, 5},
      {"00111", 7, 5},
      {"000111", 8, 6},
      {"00001000", 9, 8},
      {"00001011", 12, 8},
      {"00001111", 16, 8},
      {"00000 10001", 17, 10},         // 5 zeros: 5 bits from the one on
      {"00000 11111", 31, 10},
      {"000000 100000", 32, 12},
      {"0000000 1100001", 97, 14},
      {"000000000000000 100000000000001", 16385, 30},  // 15 zeros
      {"000000000000000 111111111111111", 32767, 30},
      // 16 or more zeros: the 15 bits from the 16th on.
      {"0000000000000000 1 0000000000000", 8192, 30},
      {"00000000000000000 1 000000000000", 4096, 30},
      {"000000000000000000000000000000", 0, 30},  // 30 zeros
  };
  ExpectMagnitudes(cases, sizeof cases / sizeof cases[0]);
}

TEST(CoreBitReader, ZeroZeroZeroOneNotFollowedByOneOneIsOneAndUsesNoBits) {
  // The 12 patterns 0001 0000 to 0001 1011 in reading order.
  for (int tail = 0; tail < 12; ++tail) {
    std::string bits = "0001";
    for (int i = 3; i >= 0; --i) bits += ((tail >> i) & 1) ? '1' : '0';
    MagnitudeCase c = {bits, 1, 0};
    ExpectMagnitudes(&c, 1);
  }
  MagnitudeCase eight = {"000111", 8, 6};
  ExpectMagnitudes(&eight, 1);
}

TEST(CoreBitReader, TestMagnitudeCodesMatchTheHandWrittenRows) {
  // The tests' code writer, used where many codes are needed, against the rows above.
  EXPECT_EQ(MagnitudeCode(1), "1");
  EXPECT_EQ(MagnitudeCode(3), "011");
  EXPECT_EQ(MagnitudeCode(6), "00110");
  EXPECT_EQ(MagnitudeCode(8), "000111");
  EXPECT_EQ(MagnitudeCode(12), "00001011");
  EXPECT_EQ(MagnitudeCode(17), "0000010001");
  EXPECT_EQ(MagnitudeCode(97), "00000001100001");
  EXPECT_EQ(MagnitudeCode(32767), std::string(15, '0') + std::string(15, '1'));
}

TEST(CoreBitReader, BitsAreTakenFromTheLowestBitOfEachByteFirst) {
  // 97 is seven zeros then 1100001: bit 7 of the first byte, bits 0 and 5 of the second.
  const BYTE bytes[] = {0x80, 0x21, 0x00, 0x00};
  CoreBitReader reader(bytes, sizeof bytes, 0);
  int value = 0;
  ASSERT_TRUE(reader.ReadMagnitude(&value));
  EXPECT_EQ(value, 97);
  EXPECT_EQ(reader.BitPosition(), 14u);
}

TEST(CoreBitReader, SignAndRunCodes) {
  BitString bits;
  bits.Add("0 1 | 1 | 01 | 001 | 0001 | 00001 | 000001 | 000000 | 0000000 1");
  CoreBitReader reader(bits.Bytes().data(), static_cast<DWORD>(bits.Bytes().size()), 0);
  bool negative = true;
  ASSERT_TRUE(reader.ReadSign(&negative));
  EXPECT_FALSE(negative);
  ASSERT_TRUE(reader.ReadSign(&negative));
  EXPECT_TRUE(negative);
  const int runs[] = {1, 2, 3, 4, 5, 6, 7, 7};
  for (int expected : runs) {
    int run = 0;
    ASSERT_TRUE(reader.ReadRun(&run));
    EXPECT_EQ(run, expected);
  }
  // Seven zeros: the run code takes six of them; the seventh zero and the one are left.
  EXPECT_EQ(reader.BitPosition(), bits.BitCount() - 2);
}

TEST(CoreBitReader, ACodeThatNeedsBitsPastTheEndIsRefusedAndLooksAheadAtZeros) {
  struct Case {
    const char* label;
    BYTE byte;
    DWORD startBit;
    bool accepted;
    int value;
    uint64_t endBit;
  } cases[] = {
      {"a one as the last bit", 0x80, 7, true, 1, 8},
      {"0001 at the end: zeros ahead, not 11, no bit used", 0x80, 4, true, 1, 4},
      {"001 at the end needs two more bits", 0x80, 5, false, 0, 5},
      {"zeros to the end need 30 bits", 0x00, 0, false, 0, 0},
      {"00111 within the byte", 0x1C, 0, true, 7, 5},  // bits 2, 3, 4 set
  };
  for (const Case& c : cases) {
    CoreBitReader reader(&c.byte, 1, 0);
    for (DWORD i = 0; i < c.startBit; ++i) {
      bool ignored = false;
      ASSERT_TRUE(reader.ReadSign(&ignored));
    }
    int value = 0;
    EXPECT_EQ(reader.ReadMagnitude(&value), c.accepted) << c.label;
    if (c.accepted) {
      EXPECT_EQ(value, c.value) << c.label;
    }
    EXPECT_EQ(reader.BitPosition(), c.accepted ? c.endBit : c.startBit) << c.label;
  }
  // The sign and run codes are bounded the same way.
  const BYTE zero = 0;
  CoreBitReader reader(&zero, 1, 1);
  bool negative = false;
  EXPECT_FALSE(reader.ReadSign(&negative));
  CoreBitReader runs(&zero, 1, 0);
  int run = 0;
  EXPECT_TRUE(runs.ReadRun(&run));  // six zeros: 7
  EXPECT_FALSE(runs.ReadRun(&run));  // two zeros left, the code needs six
}

TEST(CoreBitReader, SlotsStartOneByteAfterTheNextByteBoundary) {
  const BYTE bytes[64] = {0x01};
  CoreBitReader reader(bytes, sizeof bytes, 0);
  reader.MoveToNextSlot();
  EXPECT_EQ(reader.BitPosition(), 8u);  // on a boundary: one byte further
  bool sign = false;
  ASSERT_TRUE(reader.ReadSign(&sign));
  reader.MoveToNextSlot();
  EXPECT_EQ(reader.BitPosition(), 24u);
  reader.SkipBytes(32);
  EXPECT_EQ(reader.BitPosition(), 24u + 256u);
  // Moving past the end is allowed; only reading there is refused.
  reader.SkipBytes(100);
  EXPECT_FALSE(reader.ReadSign(&sign));
}

// The slot loops (four codes a load, the end checked once per slot) against the code-by-code
// reads above, on random bytes from dense to mostly zero (long codes, the unread 0001 form,
// 30-zero zeros) and on data cut short, so that some slots end past the data and some runs
// overshoot their count: the same result, the same values and the same end position.
TEST(CoreBitReader, SlotLoopsMatchCodeByCodeReads) {
  std::mt19937 random(5);
  int accepted = 0, refused = 0;
  for (int round = 0; round < 3000; ++round) {
    const int zeroShare = static_cast<int>(random() % 4);  // 0: random bytes .. 3: mostly zero bits
    std::vector<BYTE> bytes(1 + random() % 300);
    for (BYTE& b : bytes) {
      b = static_cast<BYTE>(random());
      for (int k = 0; k < zeroShare; ++k) b &= static_cast<BYTE>(random());
    }
    const DWORD start = static_cast<DWORD>(random() % 3);
    const int entries = static_cast<int>(random() % 40);

    // Code by code.
    CoreBitReader single(bytes.data(), static_cast<DWORD>(bytes.size()), start);
    std::vector<WORD> expectedPositions(entries);
    bool expectedOk = true;
    int counter = -1;
    for (int e = 0; e < entries && expectedOk; ++e) {
      int step = 0;
      expectedOk = single.ReadMagnitude(&step) && (counter += step) >= 0 && counter <= 0xFFFF;
      if (expectedOk) expectedPositions[e] = static_cast<WORD>(counter);
    }
    const int total = 4 * entries;
    std::vector<SHORT> expectedValues(total + 16, 0);
    for (int filled = 0; expectedOk && filled < total;) {
      int magnitude = 0, run = 0;
      bool negative = false;
      expectedOk = single.ReadValue(&magnitude, &negative, &run) && filled + run <= total;
      filled += run;
      if (expectedOk) expectedValues[filled - 1] = static_cast<SHORT>(negative ? -magnitude : magnitude);
    }

    CoreBitReader bulk(bytes.data(), static_cast<DWORD>(bytes.size()), start);
    std::vector<WORD> positions(entries + 1);
    std::vector<SHORT> values(total + 16, 0);
    const bool ok = bulk.ReadPositions(positions.data(), entries) && bulk.ReadValues(values.data(), total);
    ASSERT_EQ(ok, expectedOk) << round;
    if (!ok) {
      ++refused;
      continue;
    }
    ++accepted;
    positions.resize(entries);
    values.resize(total);
    expectedValues.resize(total);
    ASSERT_EQ(positions, expectedPositions) << round;
    ASSERT_EQ(values, expectedValues) << round;
    ASSERT_EQ(bulk.BitPosition(), single.BitPosition()) << round;
  }
  EXPECT_GT(accepted, 300);
  EXPECT_GT(refused, 300);
}
