#include "common/thread_base.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// A work loop that runs until a request is pending, or for a fixed number of timer ticks.
class TickingThread : public CThreadBase {
 public:
  int ticksToRun = -1;  // -1: until a request arrives
  std::atomic<int> ticks{0};
  std::atomic<int> loops{0};

  HANDLE Timer() const { return m_hTimer; }

 protected:
  void ThreadMain() override {
    ++loops;
    for (int i = 0; ticksToRun < 0 || i < ticksToRun; ++i) {
      DWORD request;
      if (CheckRequest(&request)) return;
      SetTimer(2);
      WaitForSingleObject(m_hTimer, INFINITE);
      ++ticks;
    }
  }
};

}  // namespace

TEST(ThreadBase, StopReturnsOnlyAfterTheWorkLoopHasEnded) {
  TickingThread thread;
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_TRUE(thread.Start());
  EXPECT_TRUE(thread.IsRunning());
  while (thread.ticks < 3) Sleep(1);
  EXPECT_EQ(thread.Stop(), 0u);
  EXPECT_FALSE(thread.IsRunning());  // cleared before the idle loop answered the stop
  const int ticks = thread.ticks;
  Sleep(20);
  EXPECT_EQ(thread.ticks, ticks);
  EXPECT_EQ(thread.Stop(), 0u);  // a second stop is simply answered
  EXPECT_EQ(thread.Exit(), 0u);
}

TEST(ThreadBase, LoopThatEndsByItselfClearsRunningFlag) {
  TickingThread thread;
  thread.ticksToRun = 2;
  thread.Start();
  for (int i = 0; i < 2000 && thread.IsRunning(); ++i) Sleep(1);
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_EQ(thread.ticks, 2);
  thread.Start();  // the same thread takes a second run
  for (int i = 0; i < 2000 && thread.IsRunning(); ++i) Sleep(1);
  EXPECT_EQ(thread.loops, 2);
  thread.Exit();
}

TEST(ThreadBase, UnknownRequestIsAnsweredNotImplementedAndThreadGoesOn) {
  TickingThread thread;
  thread.ticksToRun = 0;
  thread.Start();
  EXPECT_EQ(thread.CallWorker(7), static_cast<DWORD>(E_NOTIMPL));
  EXPECT_EQ(thread.Stop(), 0u);
  EXPECT_EQ(thread.Exit(), 0u);
  EXPECT_EQ(thread.Stop(), static_cast<DWORD>(E_FAIL));  // ended threads answer no more
  thread.Start();  // and Start makes a new one
  EXPECT_EQ(thread.Stop(), 0u);
  thread.Exit();
}

TEST(ThreadBase, TimerFiresOnceAfterTheGivenTimeAndStaysSignalled) {
  TickingThread thread;
  struct Case {
    LONGLONG milliseconds;
    DWORD atLeast;
    DWORD atMost;
  } cases[] = {{40, 35, 400}, {0, 0, 100}, {-5, 0, 100}};
  for (const Case& c : cases) {
    const DWORD start = timeGetTime();
    ASSERT_TRUE(thread.SetTimer(c.milliseconds));
    ASSERT_EQ(WaitForSingleObject(thread.Timer(), 2000), WAIT_OBJECT_0) << c.milliseconds;
    const DWORD elapsed = timeGetTime() - start;
    EXPECT_GE(elapsed, c.atLeast) << c.milliseconds;
    EXPECT_LE(elapsed, c.atMost) << c.milliseconds;
    EXPECT_EQ(WaitForSingleObject(thread.Timer(), 0), WAIT_OBJECT_0);  // manual reset
  }
}
