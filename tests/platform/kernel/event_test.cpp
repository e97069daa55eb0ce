// Events: reset modes, PulseEvent, names.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>

#include "support/kernel_test_util.h"

using kernel_test::Handle;

namespace {

constexpr DWORD kTimeout = static_cast<DWORD>(WAIT_TIMEOUT);

// Starts `count` threads that each wait once on `event` (up to `timeout_ms`) and count
// successes.
std::vector<Handle> StartWaiters(HANDLE event, int count, std::atomic<int>& released,
                                 std::atomic<int>& waiting, DWORD timeout_ms = 3000) {
  std::vector<Handle> threads;
  for (int i = 0; i < count; ++i) {
    threads.push_back(kernel_test::StartThread([event, &released, &waiting, timeout_ms] {
      waiting++;
      if (WaitForSingleObject(event, timeout_ms) == WAIT_OBJECT_0) released++;
      return 0u;
    }));
  }
  while (waiting.load() < count) Sleep(1);
  Sleep(100);  // let every waiter reach its poll()
  return threads;
}

}  // namespace

TEST(Event, AutoResetReleasesOneWaiterPerSet) {
  Handle event(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  std::atomic<int> released{0}, waiting{0};
  auto threads = StartWaiters(event.get(), 3, released, waiting);
  SetEvent(event.get());
  Sleep(100);
  EXPECT_EQ(released.load(), 1);
  // Setting an event that is still set changes nothing, so each set waits for its taker.
  for (int expected = 2; expected <= 3; ++expected) {
    SetEvent(event.get());
    kernel_test::Stopwatch watch;
    while (released.load() < expected && watch.ElapsedMs() < 5000) Sleep(1);
  }
  for (auto& thread : threads) kernel_test::JoinThread(thread);
  EXPECT_EQ(released.load(), 3);
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), kTimeout);
}

TEST(Event, PulseOnManualResetReleasesAllWaitersAndLeavesItReset) {
  Handle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  std::atomic<int> released{0}, waiting{0};
  auto threads = StartWaiters(event.get(), 3, released, waiting);
  ASSERT_TRUE(PulseEvent(event.get()));
  for (auto& thread : threads) kernel_test::JoinThread(thread);
  EXPECT_EQ(released.load(), 3);
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), kTimeout);
}

TEST(Event, PulseOnAutoResetReleasesOneWaiter) {
  Handle event(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  std::atomic<int> released{0}, waiting{0};
  // The waiter that is not released waits out its time-out.
  auto threads = StartWaiters(event.get(), 2, released, waiting, 400);
  ASSERT_TRUE(PulseEvent(event.get()));
  for (auto& thread : threads) kernel_test::JoinThread(thread);
  EXPECT_EQ(released.load(), 1);
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), kTimeout);
}

TEST(Event, PulseWithoutWaitersIsLost) {
  Handle event(CreateEventA(nullptr, TRUE, TRUE, nullptr));
  ASSERT_TRUE(PulseEvent(event.get()));
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), kTimeout);
}

TEST(Event, CreateEventExFlagsChooseModeAndState) {
  Handle manual_set(CreateEventExA(nullptr, nullptr, CREATE_EVENT_MANUAL_RESET | CREATE_EVENT_INITIAL_SET,
                                   EVENT_ALL_ACCESS));
  EXPECT_EQ(WaitForSingleObject(manual_set.get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual_set.get(), 0), WAIT_OBJECT_0);
  Handle auto_set(CreateEventExA(nullptr, nullptr, CREATE_EVENT_INITIAL_SET, SYNCHRONIZE | EVENT_MODIFY_STATE));
  EXPECT_EQ(WaitForSingleObject(auto_set.get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(auto_set.get(), 0), kTimeout);
}

TEST(Event, SecondCreateOfANameOpensTheSameEvent) {
  Handle first(CreateEventA(nullptr, TRUE, FALSE, "kernel-test-event-shared"));
  ASSERT_TRUE(first);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  // The second create's mode and state are ignored: it is the same event.
  Handle second(CreateEventA(nullptr, FALSE, TRUE, "kernel-test-event-shared"));
  ASSERT_TRUE(second);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(WaitForSingleObject(first.get(), 0), kTimeout);
  SetEvent(second.get());
  EXPECT_EQ(WaitForSingleObject(first.get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(first.get(), 0), WAIT_OBJECT_0);  // still manual-reset
}

TEST(Event, OpenEventFindsOnlyLiveNames) {
  SetLastError(0);
  EXPECT_EQ(OpenEventA(EVENT_ALL_ACCESS, FALSE, "kernel-test-event-missing"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  Handle event(CreateEventA(nullptr, FALSE, FALSE, "kernel-test-event-open"));
  Handle opened(OpenEventA(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, "kernel-test-event-open"));
  ASSERT_TRUE(opened);
  SetEvent(opened.get());
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);
}

TEST(Event, BadHandlesFail) {
  Handle mutex(CreateMutexA(nullptr, FALSE, nullptr));
  for (HANDLE bad : {static_cast<HANDLE>(nullptr), mutex.get()}) {
    SetLastError(0);
    EXPECT_FALSE(SetEvent(bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(ResetEvent(bad));
    EXPECT_FALSE(PulseEvent(bad));
  }
}

// One thread sets, the other takes (an auto-reset wait) or waits and resets (a manual-reset
// event used as a queue's not-empty event), handing over many times: no set is lost (each
// wait is bounded, generously), and once the hand-offs end the event is not left looking set
// to poll() while it is not, which would make every later wait spin until its time-out.
struct HandOffCase {
  const char* name;
  bool manualReset;
};

class EventHandOff : public ::testing::TestWithParam<HandOffCase> {};

TEST_P(EventHandOff, NoSetIsLostAndNoWaitSpinsAfterwards) {
  constexpr int kHandOffs = 10000;
  const bool manual = GetParam().manualReset;
  Handle event(CreateEventA(nullptr, manual, FALSE, nullptr));
  Handle taken(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  std::atomic<int> missed{0};
  Handle taker = kernel_test::StartThread([&] {
    for (int i = 0; i < kHandOffs; ++i) {
      if (WaitForSingleObject(event.get(), 10000) != WAIT_OBJECT_0) ++missed;
      if (manual) ResetEvent(event.get());
      SetEvent(taken.get());
    }
    return 0u;
  });
  for (int i = 0; i < kHandOffs && missed.load() == 0; ++i) {
    SetEvent(event.get());
    if (WaitForSingleObject(taken.get(), 10000) != WAIT_OBJECT_0) ++missed;
  }
  kernel_test::JoinThread(taker);
  EXPECT_EQ(missed.load(), 0);
  const double cpuBefore = kernel_test::ThreadCpuMs();
  EXPECT_EQ(WaitForSingleObject(event.get(), 300), kTimeout);
  EXPECT_LT(kernel_test::ThreadCpuMs() - cpuBefore, 150.0) << "the wait on an unset event spun";
}

INSTANTIATE_TEST_SUITE_P(Modes, EventHandOff,
                         ::testing::Values(HandOffCase{"AutoReset", false}, HandOffCase{"ManualResetByTheTaker", true}),
                         [](const ::testing::TestParamInfo<HandOffCase>& info) { return std::string(info.param.name); });
