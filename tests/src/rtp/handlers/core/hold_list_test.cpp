// The hold list of reorder mode: packets come out in sequence order also across 65535 -> 0,
// no number is held twice, and every buffer is freed (the sanitizers watch for leaks).
#include <gtest/gtest.h>

#include <vector>

#include "rtp/handlers/core/rph_hold_list.h"

namespace {

// Builds two-byte packets that carry their own sequence number, high byte first, inserts them in
// mixed order and drains the list again, so a packet paired with the wrong number shows as a
// content mismatch. Insert takes the buffer over even when it refuses it, while PopFront passes
// ownership to the caller, which is why Drain deletes each one.
BYTE* Buffer(WORD sequence) {
  BYTE* buffer = new BYTE[2];
  buffer[0] = static_cast<BYTE>(sequence >> 8);
  buffer[1] = static_cast<BYTE>(sequence);
  return buffer;
}

std::vector<WORD> Drain(CRphHoldList& list) {
  std::vector<WORD> order;
  WORD sequence = 0;
  BYTE* data = nullptr;
  LONG length = 0;
  while (SUCCEEDED(list.PopFront(&sequence, &data, &length))) {
    EXPECT_EQ(length, 2);
    // For 65534 the bytes are 0xFF and 0xFE, which join to 65534 again.
    EXPECT_EQ((data[0] << 8) | data[1], sequence) << "each number keeps its own packet";
    delete[] data;
    order.push_back(sequence);
  }
  return order;
}

TEST(RphHoldList, HandsOutInSequenceOrderAcrossTheWrap) {
  struct OrderCase {
    std::vector<WORD> inserted;
    std::vector<WORD> expected;
  };
  // Order goes by distance modulo 65536: in the third case 3 lies six steps after 65533 and comes
  // out last, where a plain comparison would put it first.
  const OrderCase cases[] = {
      {{12, 11, 14, 13}, {11, 12, 13, 14}},
      {{0, 65535, 1, 65534}, {65534, 65535, 0, 1}},
      {{3, 65533, 65535, 0}, {65533, 65535, 0, 3}},
      {{65535, 0}, {65535, 0}},
  };
  for (const OrderCase& c : cases) {
    CRphHoldList list;
    for (WORD sequence : c.inserted) ASSERT_EQ(S_OK, list.Insert(sequence, Buffer(sequence), 2));
    EXPECT_EQ(list.Count(), static_cast<int>(c.inserted.size()));
    EXPECT_EQ(Drain(list), c.expected);
    EXPECT_TRUE(list.Empty());
  }
}

TEST(RphHoldList, RefusesANumberItHoldsAndFreesTheRefusedPacket) {
  CRphHoldList list;
  ASSERT_EQ(S_OK, list.Insert(7, Buffer(7), 2));
  EXPECT_EQ(E_FAIL, list.Insert(7, Buffer(7), 2));
  EXPECT_EQ(list.Count(), 1);
  WORD front = 0;
  ASSERT_TRUE(list.Front(&front));
  EXPECT_EQ(front, 7);
  ASSERT_EQ(S_OK, list.Insert(9, Buffer(9), 2));
  list.Clear();  // frees what it holds
  EXPECT_TRUE(list.Empty());
  WORD sequence = 0;
  BYTE* data = nullptr;
  LONG length = 0;
  EXPECT_EQ(E_FAIL, list.PopFront(&sequence, &data, &length));
}

}  // namespace
