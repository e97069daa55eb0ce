// An event tied to outside descriptors (how WSAEventSelect ties a socket to an event).
#include <gtest/gtest.h>
#include <kernel_object.h>
#include <unistd.h>
#include <windows.h>

#include <atomic>

#include "support/kernel_test_util.h"

using kernel_test::Handle;

namespace {

// Sets the event once the pipe has a byte, like a socket turning readable; after that it
// stops listening, as a source that reported its event should.
class PipeSource : public lumora::platform::SignalSource {
 public:
  explicit PipeSource(int fd) : fd_(fd) {}
  void AddPollFds(std::vector<pollfd>& fds) override {
    if (!reported_) fds.push_back({fd_, POLLIN, 0});
  }
  bool Poll() override {
    polls_++;
    pollfd probe{fd_, POLLIN, 0};
    if (reported_ || poll(&probe, 1, 0) != 1) return false;
    reported_ = true;
    return true;
  }
  int polls() const { return polls_; }

 private:
  const int fd_;
  std::atomic<bool> reported_{false};
  std::atomic<int> polls_{0};
};

}  // namespace

TEST(SignalSource, AWaitOnTheEventWakesWhenTheSourceBecomesReady) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  Handle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  auto source = std::make_shared<PipeSource>(fds[0]);
  ASSERT_TRUE(lumora::platform::SetEventSignalSource(event.get(), source));
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  Handle writer = kernel_test::StartThread([&] {
    Sleep(30);
    return write(fds[1], "x", 1) == 1 ? 0u : 1u;
  });
  EXPECT_EQ(WaitForSingleObject(event.get(), 5000), WAIT_OBJECT_0);
  kernel_test::JoinThread(writer);
  // Woken by the descriptor, not by polling in a loop.
  EXPECT_LT(source->polls(), 10);
  // The event stays set (manual reset) until reset, like a socket event.
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);
  ResetEvent(event.get());
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  ASSERT_TRUE(lumora::platform::SetEventSignalSource(event.get(), nullptr));
  close(fds[0]);
  close(fds[1]);
}

TEST(SignalSource, AWaitAlreadyBlockedPicksUpANewSource) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "x", 1), 1);  // ready before it is attached
  Handle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  Handle waiter = kernel_test::StartThread([&] { return WaitForSingleObject(event.get(), 5000); });
  Sleep(30);
  kernel_test::Stopwatch watch;
  ASSERT_TRUE(lumora::platform::SetEventSignalSource(event.get(), std::make_shared<PipeSource>(fds[0])));
  EXPECT_EQ(kernel_test::JoinThread(waiter), WAIT_OBJECT_0);
  EXPECT_LT(watch.ElapsedMs(), 2500.0);
  lumora::platform::SetEventSignalSource(event.get(), nullptr);
  close(fds[0]);
  close(fds[1]);
}

TEST(SignalSource, OnlyEventsTakeASource) {
  Handle mutex(CreateMutexA(nullptr, FALSE, nullptr));
  EXPECT_FALSE(lumora::platform::SetEventSignalSource(mutex.get(), nullptr));
  EXPECT_FALSE(lumora::platform::SetEventSignalSource(nullptr, nullptr));
}
