// The Receive side of the core: every packet answered S_OK, the queue's marks with their
// hysteresis, the host's overflow record, and queue-wait mode released by StopStreaming.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core_harness.h"

namespace rphtest {
namespace {

// Packets enter through ReceivePacket, and the tests read back the answer, the queue's count and
// the overflow record. Without a worker the count changes only when a test receives or takes out
// packets itself. The queue-wait test does start a worker and blocks it inside the output, so that
// the queue fills behind it.
HRESULT Receive(CRphCore& core, uint16_t sequence) {
  const Bytes packet = TestPacket(sequence);
  return core.ReceivePacket(packet.data(), static_cast<LONG>(packet.size()));
}

TEST(RphReceive, DropsAboveTheUpperMarkUntilTheQueueFallsBelowTheLowerMark) {
  CoreHarness h;  // marks 10 / 5, no worker: the test takes packets out itself
  OverflowStatus status{};
  // Starting at the highest value makes the first overflow wrap the count to 0.
  status.overflowCount = 0xFFFFFFFF;
  h.core.PutOverflowStatus(&status);
  for (uint16_t i = 0; i < 11; ++i) EXPECT_EQ(S_OK, Receive(h.core, i));
  EXPECT_EQ(h.core.Queue().NumOfData(), 11) << "a packet is taken while 10 wait";
  EXPECT_EQ(status.overflowActive, 0);
  EXPECT_EQ(S_OK, Receive(h.core, 11)) << "dropped packets are answered S_OK";
  EXPECT_EQ(h.core.Queue().NumOfData(), 11);
  EXPECT_EQ(status.overflowCount, 0u) << "0xFFFFFFFF is followed by 0";
  EXPECT_EQ(status.overflowActive, 1);

  auto take = [&](int count) {
    for (int i = 0; i < count; ++i) {
      BYTE* data = nullptr;
      DWORD_PTR size = 0, extra = 0;
      h.core.Queue().GetData(&data, &size, &extra);
      // GetData hands the buffer over to the caller, who must free it.
      delete[] data;
    }
  };
  take(6);  // 5 wait: not below the lower mark
  EXPECT_EQ(S_OK, Receive(h.core, 12));
  EXPECT_EQ(h.core.Queue().NumOfData(), 5);
  EXPECT_EQ(status.overflowCount, 0u) << "counted once per overflow";
  take(1);  // 4 wait
  // Four is below the mark of 5, so the overflow ends and packet 13 itself is queued, bringing the
  // count back to 5.
  EXPECT_EQ(S_OK, Receive(h.core, 13));
  EXPECT_EQ(h.core.Queue().NumOfData(), 5);
  EXPECT_EQ(status.overflowActive, 0);
}

TEST(RphReceive, MarksKeepTheirBounds) {
  CoreHarness h;
  EXPECT_EQ(E_FAIL, h.core.PutLowerMark(600, 500));
  EXPECT_EQ(E_FAIL, h.core.PutUpperMark(4, 10000)) << "below the lower mark of 5";
  EXPECT_EQ(E_FAIL, h.core.PutLowerMark(11, 500)) << "above the upper mark of 10";
  EXPECT_EQ(E_FAIL, h.core.PutUpperMark(10001, 10000));
  EXPECT_EQ(S_OK, h.core.PutUpperMark(10000, 10000));
  // Works only after the upper mark was raised: against the old upper mark of 10, a lower mark of
  // 500 would be refused.
  EXPECT_EQ(S_OK, h.core.PutLowerMark(500, 500));
  EXPECT_EQ(E_FAIL, h.core.PutPayloadType(95));
  EXPECT_EQ(E_FAIL, h.core.PutPayloadType(128));
  EXPECT_EQ(S_OK, h.core.PutPayloadType(127));
  EXPECT_EQ(E_FAIL, h.core.PutReorderTime(3001));
  EXPECT_EQ(E_FAIL, h.core.PutReorderTime(-1));
}

TEST(RphReceive, QueueWaitModeHoldsReceiveUntilStopStreamingReleasesIt) {
  CoreHarness h(true);
  h.core.StartStreaming();
  h.core.PutQueueWaitMode(1);
  h.output.Hold();  // the worker stays inside its first delivery: the queue fills
  ASSERT_EQ(S_OK, Receive(h.core, 0));
  // Packet 0 must have left the queue before the others come, or the count of 10 below would not
  // be certain.
  ASSERT_TRUE(h.output.WaitForDeliveries(1, 10000));
  for (uint16_t i = 1; i <= 10; ++i) ASSERT_EQ(S_OK, Receive(h.core, i));
  ASSERT_EQ(h.core.Queue().NumOfData(), 10);
  std::atomic<bool> returned{false};
  std::thread upstream([&] {
    // In this mode a packet waits once 10 are queued, where drop mode would still take it as the
    // eleventh.
    Receive(h.core, 11);
    returned = true;
  });
  for (int i = 0; i < 20 && !returned; ++i) Sleep(10);
  EXPECT_FALSE(returned) << "Receive waits for room";
  // The worker cannot end while its delivery is held, and StopStreaming would answer E_FAIL once
  // its wait ran out.
  h.output.Release();
  h.core.SetWorkerStopWaitForTesting(10000);
  EXPECT_EQ(S_OK, h.core.StopStreaming());
  upstream.join();
  EXPECT_TRUE(returned);
}

TEST(RphReceive, ASampleThatCannotBeReadFails) {
  CoreHarness h;
  // Unlike a dropped packet, which is answered S_OK, a null sample is reported as a failure.
  EXPECT_EQ(E_FAIL, h.core.Receive(nullptr));
}

}  // namespace
}  // namespace rphtest
