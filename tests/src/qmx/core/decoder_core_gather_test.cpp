// Gathering entries into the block buffer, the temporal transform over the four fields' quarters
// and its choice, and one unit through DecodeBlockUnit into the field planes.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "core_test_support.h"
#include "qmx/core/decoder_core_blocks.h"
#include "qmx/core/decoder_core_gather.h"
#include "qmx/core/decoder_core_layout.h"
#include "qmx/core/decoder_core_slots.h"
#include "qmx/core/inverse_block_transform.h"

namespace {

// Fills a slot by hand so that a gather can walk it from the start. Positions are absolute, not
// steps; entry e holds the four consecutive values firstValue + 4 * e to firstValue + 4 * e + 3,
// so a value found in the block buffer tells which entry and which of its columns it came from. An
// empty list gives countMinusOne -1 and end marks alone.
void FillSlot(DecoderCoreSlot* slot, const std::vector<WORD>& positions, SHORT firstValue) {
  slot->countMinusOne = static_cast<LONG>(positions.size()) - 1;
  slot->runningPosition = 0;
  slot->readIndex = 0;
  for (size_t e = 0; e < positions.size(); ++e) {
    slot->positions[e] = positions[e];
    for (int v = 0; v < 4; ++v) slot->values[e][v] = static_cast<SHORT>(firstValue + 4 * e + v);
  }
  // The marks go directly behind the last entry, because a refill with fewer entries leaves the
  // older positions further up in place.
  for (int m = 0; m < kCoreSlotEndMarks; ++m) slot->positions[positions.size() + m] = kCoreSlotEndMark;
}

}  // namespace

// A local number counts groups of four values, two to a row: the row is local / 2 and the first
// column 4 * (local % 2). Local 5 is row 2, columns 4 to 7.
TEST(DecoderCoreGather, AnEntrysLocalNumberPicksItsRowAndColumnHalf) {
  struct Case { int component; int local; int row; int column; } cases[] = {
      {kCoreLuma, 0, 0, 0}, {kCoreLuma, 1, 0, 4}, {kCoreLuma, 2, 1, 0}, {kCoreLuma, 5, 2, 4}, {kCoreLuma, 7, 3, 4},
      {kCoreCr, 0, 0, 0},   {kCoreCr, 3, 1, 4},   {kCoreCb, 6, 3, 0},
  };
  for (const Case& c : cases) {
    const int width = c.component == kCoreLuma ? 16 : 8;
    std::vector<SHORT> quarter(8 * width, 0);
    const SHORT entry[4] = {11, 12, 13, 14};
    // For luma the target starts at column 8 of a 16-wide quarter, so a row step of 8 instead of
    // 16 would show up as values in the wrong row.
    PlaceSlotEntry(c.component, c.local, entry, quarter.data() + (c.component == kCoreLuma ? 8 : 0));
    const int origin = c.component == kCoreLuma ? 8 : 0;
    for (int i = 0; i < 8 * width; ++i) {
      const int row = i / width;
      const int column = i % width - origin;
      const bool inEntry = row == c.row && column >= c.column && column < c.column + 4;
      // Every value outside the entry must stay 0, also the luma columns left of the origin, where
      // column is negative. Luma local 5 fills indices 2 * 16 + 8 + 4 = 44 to 47 with 11 to 14.
      EXPECT_EQ(quarter[i], inEntry ? 11 + column - c.column : 0) << c.component << " local " << c.local << " at " << i;
    }
  }
}

TEST(DecoderCoreGather, EachUnitTakesTheEntriesDueBelowItsRunningPositionPlusEight) {
  DecoderCoreSlot* slots[4];
  std::vector<std::vector<BYTE>> storage(4, std::vector<BYTE>(sizeof(DecoderCoreSlot) + 16));
  for (int i = 0; i < 4; ++i) {
    // Rounds the address up to a multiple of 16. That moves it by at most 15 bytes, which the 16
    // spare bytes cover, so the whole slot still fits in its storage.
    slots[i] = reinterpret_cast<DecoderCoreSlot*>((reinterpret_cast<uintptr_t>(storage[i].data()) + 15) & ~uintptr_t{15});
    FillSlot(slots[i], {}, 0);
  }
  // Position p belongs to block p / 8 and local number p % 8, so 17 is local 1 of block 2. The
  // entries start at values 100, 104, 108 and 112.
  FillSlot(slots[0], {0, 7, 8, 17}, 100);  // blocks 0, 0, 1, 2
  FillSlot(slots[2], {9}, 300);            // block 1, local 1
  SHORT block[512];

  std::memset(block, 0, sizeof block);
  GatherSlotGroup(kCoreLuma, slots, block);
  EXPECT_EQ(block[0], 100);             // position 0: row 0, columns 0-3
  EXPECT_EQ(block[3 * 16 + 4 + 3], 107);  // position 7: row 3, columns 4-7
  EXPECT_EQ(slots[0]->readIndex, 2);
  EXPECT_EQ(slots[0]->runningPosition, 8);
  // Position 9 is not below 8, so field 2's entry waits for the second call.
  EXPECT_EQ(slots[2]->readIndex, 0);

  std::memset(block, 0, sizeof block);
  GatherSlotGroup(kCoreLuma, slots, block);
  EXPECT_EQ(block[0], 108);                  // position 8 in field 0's quarter
  EXPECT_EQ(block[2 * 128 + 4], 300);        // field 2's quarter, local 1
  EXPECT_EQ(slots[0]->readIndex, 3);

  std::memset(block, 0, sizeof block);
  GatherSlotGroup(kCoreLuma, slots, block);
  EXPECT_EQ(block[4], 112);  // position 17: local 1
  std::memset(block, 0, sizeof block);
  GatherSlotGroup(kCoreLuma, slots, block);  // nothing is left: the end marks hold the walk
  for (SHORT v : block) EXPECT_EQ(v, 0);
  EXPECT_EQ(slots[0]->readIndex, 4);
  // The running position grows by 8 a call even when nothing is due: four calls make 32.
  EXPECT_EQ(slots[0]->runningPosition, 32);
}

// The four-point form is the pairwise one applied twice: sums s0, s1 and differences d0, d1 of the
// two pairs give s0 + s1, s0 - s1, d0 + d1, d0 - d1. Each stage is limited to 16 bits by itself.
// In the last row d0 = 40000 wraps to -25536 and d1 to 25536; their difference -51072 wraps to
// 14464.
TEST(DecoderCoreGather, TemporalTransformSumsSaturateAndDifferencesWrap) {
  struct Case {
    std::array<SHORT, 4> in;
    std::array<SHORT, 4> fourPoint;
    std::array<SHORT, 4> pairwise;
  } cases[] = {
      {{1, 2, 3, 4}, {10, -4, -2, 0}, {3, -1, 7, -1}},
      {{30000, 30000, 30000, -30000}, {32767, 32767, -5536, 5536}, {32767, 0, 0, -5536}},
      {{-32768, 1, 0, 0}, {-32767, -32767, 32767, 32767}, {-32767, 32767, 0, 0}},
      {{20000, -20000, -20000, 20000}, {0, 0, 0, 14464}, {0, -25536, 0, 25536}},
  };
  for (const Case& c : cases) {
    for (auto transform : {CoreTemporalTransform::kFourPoint, CoreTemporalTransform::kPairwise}) {
      SHORT block[512] = {};
      // Index 127 is reached only if the transform covers all 128 values of a quarter.
      for (int q = 0; q < 4; ++q) block[128 * q + 127] = c.in[q];  // the last value of each luma quarter
      ApplyTemporalTransform(transform, block, 128, 128);
      const auto& expected = transform == CoreTemporalTransform::kFourPoint ? c.fourPoint : c.pairwise;
      for (int q = 0; q < 4; ++q) EXPECT_EQ(block[128 * q + 127], expected[q]) << c.in[0] << " quarter " << q;
    }
  }
}

// In these rows a single picture gets no transform. Otherwise temporal mode 0 means four-point and
// 1 the alternative, whatever the flag; other modes let the block flag choose, set meaning the
// alternative. The alternative is pairwise for coding mode 1 with group size 2, else none. Coding
// mode 0 uses array A; the others use B with four-point and C without.
TEST(DecoderCoreGather, TheTemporalTransformAndArrayFollowModeFlagsAndGroupSize) {
  struct Case {
    int codingMode;
    int single;
    int temporalMode;
    int groupSize;
    bool blockFlag;
    CoreTemporalTransform transform;
    int array;
  } cases[] = {
      {0, 0, 0, 4, false, CoreTemporalTransform::kFourPoint, kCoreArrayA},
      {0, 1, 0, 4, false, CoreTemporalTransform::kNone, kCoreArrayA},
      {0, 0, 1, 2, false, CoreTemporalTransform::kNone, kCoreArrayA},
      {1, 1, 0, 2, false, CoreTemporalTransform::kNone, kCoreArrayC},
      {2, 0, 0, 8, true, CoreTemporalTransform::kFourPoint, kCoreArrayB},
      {1, 0, 1, 2, false, CoreTemporalTransform::kPairwise, kCoreArrayC},
      {2, 0, 1, 4, false, CoreTemporalTransform::kNone, kCoreArrayC},
      {2, 0, 1, 8, false, CoreTemporalTransform::kNone, kCoreArrayC},
      {1, 0, 5, 2, false, CoreTemporalTransform::kFourPoint, kCoreArrayB},
      {1, 0, -1, 2, true, CoreTemporalTransform::kPairwise, kCoreArrayC},
      {2, 0, 2, 4, true, CoreTemporalTransform::kNone, kCoreArrayC},
      {2, 0, 2, 8, false, CoreTemporalTransform::kFourPoint, kCoreArrayB},
  };
  const int block = 719;  // the last unit of a 480-line field: bit 7 of byte 1344 + 89
  for (const Case& c : cases) {
    TestGroup group;
    group.Word(0, 0, 1);  // a header area with the block flags
    if (c.blockFlag) group.BlockFlag(block);
    // The context points into these bytes, so they must live until the choice is made.
    const std::vector<BYTE> bytes = group.Bytes();
    DecoderCoreContext context = {};
    context.group = bytes.data();
    context.groupLength = static_cast<DWORD>(bytes.size());
    context.codingMode = c.codingMode;
    context.singlePicture = c.single;
    context.temporalMode = c.temporalMode;
    context.groupSize = c.groupSize;
    int array = -1;
    EXPECT_EQ(ChooseTemporalTransform(&context, block, &array), c.transform)
        << c.codingMode << " " << c.temporalMode << " " << c.groupSize << " " << c.blockFlag;
    EXPECT_EQ(array, c.array) << c.codingMode << " " << c.temporalMode;
  }
  // The flag is bit k mod 8 of byte 1344 + k div 8: the neighbours of a flagged block are not.
  TestGroup group;
  group.Word(0, 0, 1).BlockFlag(block);
  const std::vector<BYTE> bytes = group.Bytes();
  DecoderCoreContext context = {};
  context.group = bytes.data();
  context.codingMode = 1;
  context.temporalMode = 2;
  context.groupSize = 2;
  int array = -1;
  EXPECT_EQ(ChooseTemporalTransform(&context, block, &array), CoreTemporalTransform::kPairwise);
  // Block 718 is bit 6 of the flagged byte and block 720 is bit 0 of the next, so both a wrong bit
  // and a wrong byte would show.
  EXPECT_EQ(ChooseTemporalTransform(&context, block - 1, &array), CoreTemporalTransform::kFourPoint);
  EXPECT_EQ(ChooseTemporalTransform(&context, block + 1, &array), CoreTemporalTransform::kFourPoint);
}

namespace {

// Runs single units on a prepared context. The group bytes and bitmaps are members so that they
// outlive SetUpGroup, and tests fill slots only after it, since SetUpSlots sets the slots up from
// the group's headers.
class BlockUnitTest : public ::testing::Test {
 protected:
  // A coding-mode-0 group without a temporal transform (temporal mode 1), set up through the
  // slot headers; the slots' entries are then put in place by hand.
  void SetUpGroup(const TestGroup& group) {
    bytes_ = group.Bytes();
    context_ = DecoderCoreGetContext();
    DecoderCoreLayout layout = {};
    ASSERT_TRUE(PrepareDecoderCoreCall(context_, bytes_.data(), static_cast<DWORD>(bytes_.size()), bitmaps_.Buffers(),
                                       0, 0, 0, 1, &layout));
    ASSERT_EQ(SetUpSlots(context_), 1);
  }
  SHORT PlaneSample(int field, int halfRow, int line, int sample) {
    return DecoderCoreFieldPlane(context_, field)[halfRow * kCoreHalfRowSamples + line * kCoreLumaLineSamples + sample];
  }
  std::vector<BYTE> bytes_;
  TestBitmaps bitmaps_;
  DecoderCoreContext* context_ = nullptr;
};

}  // namespace

TEST_F(BlockUnitTest, RegionsTakeTheirSlotsQuantisersAndRegionDTakesRegionCs) {
  // Field 1's unit 0: slot 5 (rows 4-7, columns 0-7) at shift 4, slot 13 (rows 4-7, columns
  // 8-15) dequantised with slot 9's shift 5, not its own 0.
  TestGroup group;
  // Slots 1, 5, 9 and 13 are field 1's four regions. Their shifts all differ, so a factor taken
  // from the wrong slot changes the result.
  group.Word(0, 0, 0).TemporalMode(1).Slot(5, -1, 4).Slot(9, -1, 5).Slot(13, -1, 0).Slot(1, -1, 9);
  SetUpGroup(group);
  FillSlot(context_->slots[5], {0}, 0);
  // FillSlot left the values 0, 1, 2, 3; only a single 1 in the first column is wanted, which
  // dequantises to 1 << 4 = 16.
  context_->slots[5]->values[0][0] = 1;
  context_->slots[5]->values[0][1] = context_->slots[5]->values[0][2] = context_->slots[5]->values[0][3] = 0;
  FillSlot(context_->slots[13], {0}, 0);
  context_->slots[13]->values[0][0] = 1;
  context_->slots[13]->values[0][1] = context_->slots[13]->values[0][2] = context_->slots[13]->values[0][3] = 0;

  DecodeBlockUnit(kCoreLuma, context_, 0, 0);
  // Column 0 (16 in row 4): -8, 10, -4, -2, then 0; column 8 (32 in row 4): -16, 20, -8, -4.
  const int column0[8] = {-8, 10, -4, -2, 0, 0, 0, 0};
  const int column8[8] = {-16, 20, -8, -4, 0, 0, 0, 0};
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(PlaneSample(1, row / 4, row % 4, 0), column0[row]) << row;
    EXPECT_EQ(PlaneSample(1, row / 4, row % 4, 8), column8[row]) << row;
    // A lone value in column 0 spreads down its column but not sideways.
    EXPECT_EQ(PlaneSample(1, row / 4, row % 4, 1), 0) << row;
    EXPECT_EQ(PlaneSample(0, row / 4, row % 4, 0), 0) << row;  // field 0 got nothing
  }
  EXPECT_EQ(context_->slots[5]->readIndex, 1);
}

TEST_F(BlockUnitTest, ChromaUnitsLandInTheirLinesOfTheHalfRows) {
  // Cr of unit 3 in block row 1 of field 2 (block 27): the level offset alone gives 2048 / 8 =
  // 256; a mean of 8 at shift 8 makes it (2048 + 2048) / 8 = 512.
  TestGroup group;
  group.Word(0, 0, 0).TemporalMode(1).Slot(18, -1, 8);
  SetUpGroup(group);
  // Block 27, local 0: position 216.
  FillSlot(context_->slots[18], {27 * 8}, 0);
  context_->slots[18]->values[0][0] = 8;
  context_->slots[18]->values[0][1] = context_->slots[18]->values[0][2] = context_->slots[18]->values[0][3] = 0;
  // Units must be decoded in order from 0, because each call moves the running position on by 8.
  // Starting at block 27 would leave it at 0, and the entry at 216 would not be due.
  for (int block = 0; block <= 27; ++block) {
    // Block 27 is block row 1, column 3, so its samples start at 24 in each Cr line.
    const size_t place = static_cast<size_t>(block / 24) * kCoreBlockRowSamples + kCoreCrLinesOffset + 8 * (block % 24);
    DecodeBlockUnit(kCoreCr, context_, place, block);
  }
  const SHORT* plane = DecoderCoreFieldPlane(context_, 2);
  for (int row = 0; row < 8; ++row) {
    const SHORT* line = plane + kCoreBlockRowSamples + (row / 4) * kCoreHalfRowSamples + kCoreCrLinesOffset +
                        (row % 4) * kCoreChromaLineSamples;
    for (int c = 0; c < 8; ++c) EXPECT_EQ(line[24 + c], 512) << row << "," << c;
    EXPECT_EQ(line[16], 256) << row;  // unit 2: offset only
  }
}
