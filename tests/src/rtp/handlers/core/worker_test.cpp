// The core's worker thread: packets queued by Receive come out in order, reorder mode's timer
// fires on its own, and a worker held up downstream is given a bounded wait and reported but
// never abandoned: no second worker runs beside it, and the core outlives it.
#include <gtest/gtest.h>

#include <thread>

#include "core_harness.h"

namespace rphtest {
namespace {

HRESULT Receive(CRphCore& core, uint16_t sequence) {
  const Bytes packet = TestPacket(sequence);
  return core.ReceivePacket(packet.data(), static_cast<LONG>(packet.size()));
}

TEST(RphWorker, DeliversWhatReceiveQueuedInOrder) {
  CoreHarness h(true);
  ASSERT_EQ(S_OK, h.initialized);
  for (uint16_t i = 0; i < 8; ++i) ASSERT_EQ(S_OK, Receive(h.core, static_cast<uint16_t>(65532 + i)));
  ASSERT_TRUE(h.output.WaitForDeliveries(8, 10000));
  const std::vector<RecordedSample> samples = h.output.Samples();
  ASSERT_EQ(samples.size(), 8u);
  for (size_t i = 0; i < samples.size(); ++i) {
    const uint16_t sequence = static_cast<uint16_t>(65532 + i);
    EXPECT_EQ(samples[i].data, Bytes({static_cast<uint8_t>(sequence >> 8), static_cast<uint8_t>(sequence)}));
  }
}

TEST(RphWorker, ReorderModeTimesOutAGapByItself) {
  CoreHarness h(true);
  ASSERT_EQ(S_OK, h.core.PutReorderTime(30));
  EXPECT_EQ(h.core.ReorderTime(), 30);
  ASSERT_EQ(S_OK, Receive(h.core, 10));
  ASSERT_EQ(S_OK, Receive(h.core, 12));
  ASSERT_TRUE(h.output.WaitForDeliveries(2, 10000)) << "12 goes out once the reorder time has run";
  const std::vector<RecordedSample> samples = h.output.Samples();
  EXPECT_EQ(samples[1].data, Bytes({0, 12}));
}

TEST(RphWorker, AWorkerHeldDownstreamIsReportedNotAbandoned) {
  CoreHarness h(true);
  h.core.SetWorkerStopWaitForTesting(100);
  h.output.Hold();
  ASSERT_EQ(S_OK, Receive(h.core, 1));
  ASSERT_TRUE(h.output.WaitForDeliveries(1, 10000));

  EXPECT_EQ(E_FAIL, h.core.StopStreaming()) << "it did not end within the wait";
  EXPECT_TRUE(h.core.WorkerRunning());
  EXPECT_EQ(E_FAIL, h.core.PutReorderTime(20)) << "no second worker starts beside it";
  EXPECT_EQ(h.core.ReorderTime(), 0);
  ASSERT_EQ(S_OK, Receive(h.core, 2));

  h.output.Release();
  h.core.SetWorkerStopWaitForTesting(10000);
  EXPECT_EQ(S_OK, h.core.StopStreaming()) << "once it ended, a new one starts";
  EXPECT_EQ(h.output.DeliveriesInside(), 1) << "never two workers delivering at once";
  ASSERT_EQ(S_OK, Receive(h.core, 3));
  EXPECT_TRUE(h.output.WaitForDeliveries(2, 10000));
}

TEST(RphWorker, TheCoreWaitsForAHeldWorkerBeforeItGoes) {
  auto h = std::make_unique<CoreHarness>(true);
  h->core.SetWorkerStopWaitForTesting(50);
  h->output.Hold();
  ASSERT_EQ(S_OK, Receive(h->core, 1));
  ASSERT_TRUE(h->output.WaitForDeliveries(1, 10000));
  std::thread release([&] {
    Sleep(200);
    h->output.Release();
  });
  h->core.Shutdown();  // reports, then waits: the worker still uses the queue and the format
  EXPECT_FALSE(h->core.WorkerRunning());
  release.join();
  h.reset();
}

}  // namespace
}  // namespace rphtest
