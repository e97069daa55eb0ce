// The ring of packet buffers between Receive (which takes) and the worker (which gives back):
// a buffer is never handed to two holders at once, buffers given back are taken again, and
// what the ring cannot keep (more than it holds) is not kept.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "rtp/handlers/core/rph_buffer_recycler.h"

namespace {

constexpr LONG kSmall = 200;

TEST(RphBufferRecycler, BuffersGivenBackAreTakenAgainUpToTheRingsSize) {
  CRphBufferRecycler ring;
  std::set<BYTE*> given;
  for (size_t i = 0; i < CRphBufferRecycler::kSlots + 1; ++i) {
    BYTE* buffer = new BYTE[CRphBufferRecycler::kBufferBytes];
    // The last one finds the ring full and is freed (its address may come back as a fresh one).
    if (i < CRphBufferRecycler::kSlots) given.insert(buffer);
    ring.Give(buffer, kSmall);
  }
  std::set<BYTE*> taken;
  for (size_t i = 0; i < CRphBufferRecycler::kSlots + 1; ++i) taken.insert(ring.Take(kSmall));
  size_t again = 0;
  for (BYTE* buffer : taken) again += given.count(buffer);
  EXPECT_EQ(again, CRphBufferRecycler::kSlots) << "every kept buffer is taken again, and one fresh one after them";
  EXPECT_EQ(taken.size(), CRphBufferRecycler::kSlots + 1);
  for (BYTE* buffer : taken) ring.Give(buffer, kSmall);
}

struct SizeCase {
  const char* name;
  LONG givenLength;  // of the packet the buffer held
  LONG takenLength;
  bool reused;
};

class RphBufferRecyclerSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(RphBufferRecyclerSizes, OnlyBuffersOfTheRingsSizeGoRound) {
  const SizeCase& c = GetParam();
  CRphBufferRecycler ring;
  BYTE* first = ring.Take(c.givenLength);
  ASSERT_NE(first, nullptr);
  std::memset(first, 0x5A, static_cast<size_t>(c.givenLength));  // the buffer holds what was asked
  ring.Give(first, c.givenLength);
  BYTE* second = ring.Take(c.takenLength);
  ASSERT_NE(second, nullptr);
  std::memset(second, 0xA5, static_cast<size_t>(c.takenLength));
  EXPECT_EQ(second == first, c.reused);
  if (second != first) {
    ring.Give(second, c.takenLength);
  } else {
    delete[] second;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RphBufferRecyclerSizes,
    testing::Values(SizeCase{"SmallPackets", kSmall, kSmall, true},
                    SizeCase{"FullBuffer", CRphBufferRecycler::kBufferBytes, CRphBufferRecycler::kBufferBytes, true},
                    SizeCase{"LargeTakenIsItsOwn", kSmall, CRphBufferRecycler::kBufferBytes * 4, false}),
    [](const testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

// Receive's thread takes and hands each buffer on through a queue of the test's own; the
// worker's thread checks what it holds and gives it back. A buffer taken while it is still
// held somewhere would show as a repeat in the set of buffers out.
TEST(RphBufferRecycler, TwoThreadsNeverShareABufferAndBuffersGoRound) {
  constexpr int kPackets = 100000;
  constexpr size_t kMostInFlight = 64;
  CRphBufferRecycler ring;
  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::pair<BYTE*, int>> handed;
  std::set<BYTE*> out;  // taken and not yet given back
  std::set<BYTE*> seen;
  int repeats = 0;
  int corrupted = 0;
  std::thread worker([&] {
    for (int received = 0; received < kPackets; ++received) {
      std::pair<BYTE*, int> item;
      {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return !handed.empty(); });
        item = handed.front();
        handed.pop_front();
      }
      int tag = 0;
      std::memcpy(&tag, item.first, sizeof tag);
      if (tag != item.second) ++corrupted;
      {
        std::lock_guard<std::mutex> guard(lock);
        out.erase(item.first);
        changed.notify_all();
      }
      ring.Give(item.first, kSmall);
    }
  });
  for (int sent = 0; sent < kPackets; ++sent) {
    {
      std::unique_lock<std::mutex> guard(lock);
      changed.wait(guard, [&] { return handed.size() < kMostInFlight; });
    }
    BYTE* buffer = ring.Take(kSmall);
    ASSERT_NE(buffer, nullptr);
    std::memcpy(buffer, &sent, sizeof sent);
    std::lock_guard<std::mutex> guard(lock);
    if (!out.insert(buffer).second) ++repeats;
    seen.insert(buffer);
    handed.emplace_back(buffer, sent);
    changed.notify_all();
  }
  worker.join();
  EXPECT_EQ(repeats, 0) << "a buffer was taken while another held it";
  EXPECT_EQ(corrupted, 0);
  // The buffers out at once are those in flight and those given back but not yet seen by the
  // taker; far fewer than one per packet.
  EXPECT_LT(seen.size(), static_cast<size_t>(kMostInFlight) + CRphBufferRecycler::kSlots + 2);
}

}  // namespace
