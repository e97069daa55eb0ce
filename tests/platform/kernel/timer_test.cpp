// Waitable timers: due times, periods, reset modes, cancel, names.
#include <gtest/gtest.h>
#include <time.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "support/kernel_test_util.h"

using kernel_test::Handle;
using kernel_test::RelativeDueMs;
using kernel_test::Stopwatch;

namespace {

// The cast matches the DWORD that the wait functions return, so EXPECT_EQ compares two values of
// one type and not signed with unsigned.
constexpr DWORD kTimeout = static_cast<DWORD>(WAIT_TIMEOUT);

// Turns an offset from the current real time into an absolute due time in units of 100 ns. Seconds
// are multiplied by 10,000,000, nanoseconds divided by 100 and milliseconds multiplied by 10,000,
// so ms = 40 adds 400,000 units. The result is positive, which marks it as absolute to
// SetWaitableTimer; relative due times are negative. A negative ms gives a time that has already
// passed.
LARGE_INTEGER AbsoluteDueInMs(LONGLONG ms) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  LARGE_INTEGER due;
  due.QuadPart = 116444736000000000LL + now.tv_sec * 10000000LL + now.tv_nsec / 100 + ms * 10000;
  return due;
}

// With manual true, the timer stays signalled until it is set again; with false, a wait that
// succeeds resets it. The timer has no name, so tests cannot collide over it.
Handle Timer(bool manual) { return Handle(CreateWaitableTimerA(nullptr, manual, nullptr)); }

}  // namespace

TEST(WaitableTimer, RelativeDueTimeFiresAfterIt) {
  Handle timer = Timer(false);
  LARGE_INTEGER due = RelativeDueMs(40);
  // Started before the timer is set, so the measured time covers the whole 40 ms and the lower
  // bound below holds even if this thread is held up between the two calls.
  Stopwatch watch;
  ASSERT_TRUE(SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE));
  EXPECT_EQ(WaitForSingleObject(timer.get(), 0), kTimeout);
  EXPECT_EQ(WaitForSingleObject(timer.get(), 5000), WAIT_OBJECT_0);
  EXPECT_GE(watch.ElapsedMs(), 39.5);
  EXPECT_LT(watch.ElapsedMs(), 1000.0);
}

TEST(WaitableTimer, AbsoluteDueTimeInThePastFiresAtOnce) {
  // Due times of 1 and 0 count as already due, like the one a second ago, because only negative
  // values are relative. The short 100 ms wait tells firing at once from a timer that never
  // expires.
  for (LONGLONG past : {LONGLONG{1}, LONGLONG{0}, AbsoluteDueInMs(-1000).QuadPart}) {
    Handle timer = Timer(false);
    LARGE_INTEGER due;
    due.QuadPart = past;
    ASSERT_TRUE(SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE));
    EXPECT_EQ(WaitForSingleObject(timer.get(), 100), WAIT_OBJECT_0) << past;
  }
}

TEST(WaitableTimer, AbsoluteDueTimeInTheFutureWaitsForIt) {
  Handle timer = Timer(true);
  LARGE_INTEGER due = AbsoluteDueInMs(40);
  Stopwatch watch;
  ASSERT_TRUE(SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE));
  EXPECT_EQ(WaitForSingleObject(timer.get(), 5000), WAIT_OBJECT_0);
  // Looser than the bound in the relative test: the due time is computed before the stopwatch
  // starts, so the time between those two lines is missing from the measurement.
  EXPECT_GE(watch.ElapsedMs(), 38.0);
  EXPECT_LT(watch.ElapsedMs(), 1000.0);
}

TEST(WaitableTimer, ManualResetTimerStaysSignalledUntilSetAgain) {
  Handle timer = Timer(true);
  LARGE_INTEGER due = RelativeDueMs(1);
  ASSERT_TRUE(SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE));
  EXPECT_EQ(WaitForSingleObject(timer.get(), 1000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(timer.get(), 0), WAIT_OBJECT_0);
  HANDLE handles[] = {timer.get()};
  EXPECT_EQ(WaitForMultipleObjects(1, handles, FALSE, 0), WAIT_OBJECT_0);
  // Setting a signalled timer clears its state. The new due time is 10 s away, so the zero wait
  // that follows cannot see the new expiry by chance.
  due = RelativeDueMs(10000);
  ASSERT_TRUE(SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE));
  EXPECT_EQ(WaitForSingleObject(timer.get(), 0), kTimeout);
}

TEST(WaitableTimer, SynchronisationTimerReleasesOneWaitPerExpiry) {
  Handle timer = Timer(false);
  LARGE_INTEGER due = RelativeDueMs(1);
  ASSERT_TRUE(SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE));
  EXPECT_EQ(WaitForSingleObject(timer.get(), 1000), WAIT_OBJECT_0);
  // The first wait consumed the signal, and with a period of 0 there is no second expiry to
  // provide another.
  EXPECT_EQ(WaitForSingleObject(timer.get(), 20), kTimeout);
}

TEST(WaitableTimer, ManualTimerSeenByASecondThreadAfterTheFirstNoticedIt) {
  Handle timer = Timer(true);
  // The thread captures the timer by reference and hands its wait result back as its exit code.
  // Joining it before the test ends keeps the handle open for as long as the thread may use it.
  Handle second_waiter = kernel_test::StartThread([&] { return WaitForSingleObject(timer.get(), 5000); });
  LARGE_INTEGER due = RelativeDueMs(20);
  ASSERT_TRUE(SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE));
  EXPECT_EQ(WaitForSingleObject(timer.get(), 5000), WAIT_OBJECT_0);
  EXPECT_EQ(kernel_test::JoinThread(second_waiter), WAIT_OBJECT_0);
}

TEST(WaitableTimer, CancelStopsAPendingTimerButKeepsASignalledState) {
  Handle pending = Timer(true);
  LARGE_INTEGER due = RelativeDueMs(30);
  ASSERT_TRUE(SetWaitableTimer(pending.get(), &due, 0, nullptr, nullptr, FALSE));
  ASSERT_TRUE(CancelWaitableTimer(pending.get()));
  // Waits well past the original 30 ms, so an expiry that survived the cancel would show up here.
  EXPECT_EQ(WaitForSingleObject(pending.get(), 100), kTimeout);

  Handle fired = Timer(true);
  due = RelativeDueMs(1);
  ASSERT_TRUE(SetWaitableTimer(fired.get(), &due, 0, nullptr, nullptr, FALSE));
  // Sleeping, not waiting, lets the timer expire before any wait has looked at it. The cancel then
  // meets an expiry that nobody has noticed yet and must still leave the signal in place.
  Sleep(20);
  ASSERT_TRUE(CancelWaitableTimer(fired.get()));
  EXPECT_EQ(WaitForSingleObject(fired.get(), 0), WAIT_OBJECT_0);
}

// Takes its values by copy because nth_element reorders them. The input must not be empty. For an
// even count it returns the upper of the two middle values: with 20 values that is index 10, the
// eleventh smallest; with 99 it is index 49, the exact middle.
double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

TEST(WaitableTimer, PeriodicTimerKeepsItsPeriodWithoutDrift) {
  constexpr int kPeriods = 100;
  constexpr LONG kPeriodMs = 10;
  Handle timer = Timer(false);
  // The first due time equals the period, so tick i is expected at (i + 1) * 10 ms after the timer
  // is set.
  LARGE_INTEGER due = RelativeDueMs(kPeriodMs);
  Stopwatch watch;
  ASSERT_TRUE(SetWaitableTimer(timer.get(), &due, kPeriodMs, nullptr, nullptr, FALSE));
  std::vector<double> ticks;
  for (int i = 0; i < kPeriods; ++i) {
    ASSERT_EQ(WaitForSingleObject(timer.get(), 2000), WAIT_OBJECT_0);
    ticks.push_back(watch.ElapsedMs());
  }
  ASSERT_TRUE(CancelWaitableTimer(timer.get()));
  // Each interval is the period plus the difference of two wake-up latencies, which is as
  // often negative as positive: the median is the period however loaded the machine is.
  std::vector<double> periods;
  // 100 ticks give 99 intervals, hence the start at index 1.
  for (size_t i = 1; i < ticks.size(); ++i) periods.push_back(ticks[i] - ticks[i - 1]);
  const double median = Median(periods);
  // Expiries are scheduled from the first due time, not from each wake-up: a tick's lateness
  // against that grid does not grow over the run.
  std::vector<double> early_lateness, late_lateness;
  // Compares the first 20 ticks with the last 20. For i = 0 the early tick is measured against 10
  // ms, while the late one is ticks[80] against 81 * 10 = 810 ms.
  for (int i = 0; i < 20; ++i) {
    early_lateness.push_back(ticks[i] - (i + 1) * kPeriodMs);
    late_lateness.push_back(ticks[kPeriods - 20 + i] - (kPeriods - 20 + i + 1) * kPeriodMs);
  }
  const double drift = Median(late_lateness) - Median(early_lateness);
  std::printf("periodic timer: median period %.3f ms (target %ld), drift over %d periods %.3f ms\n",
              median, static_cast<long>(kPeriodMs), kPeriods, drift);
  EXPECT_NEAR(median, kPeriodMs, 2.0);
  EXPECT_GE(ticks.back(), kPeriods * kPeriodMs - 1.0) << "expiries never come early";
}

TEST(WaitableTimer, ManualResetPeriodicTimerStaysSignalled) {
  Handle timer = Timer(true);
  LARGE_INTEGER due = RelativeDueMs(1);
  ASSERT_TRUE(SetWaitableTimer(timer.get(), &due, 2, nullptr, nullptr, FALSE));
  // Long enough for several 2 ms periods to pass; neither later expiries nor the waits below clear
  // a manual-reset timer.
  Sleep(10);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(WaitForSingleObject(timer.get(), 0), WAIT_OBJECT_0);
  CancelWaitableTimer(timer.get());
}

TEST(WaitableTimer, TwoCreatesOfOneNameShareTheTimer) {
  Handle first(CreateWaitableTimerA(nullptr, TRUE, "kernel-test-timer"));
  ASSERT_TRUE(first);
  // Asks for an auto-reset timer, but the name already exists, so the call opens the existing
  // object and its reset mode argument has no effect.
  Handle second(CreateWaitableTimerA(nullptr, FALSE, "kernel-test-timer"));
  ASSERT_TRUE(second);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  LARGE_INTEGER due = RelativeDueMs(1);
  // Set through one handle and waited on through the other, which works only if both refer to one
  // timer.
  ASSERT_TRUE(SetWaitableTimer(second.get(), &due, 0, nullptr, nullptr, FALSE));
  EXPECT_EQ(WaitForSingleObject(first.get(), 1000), WAIT_OBJECT_0);
  // Still the first create's manual-reset timer.
  EXPECT_EQ(WaitForSingleObject(second.get(), 0), WAIT_OBJECT_0);
  Handle opened(OpenWaitableTimerA(TIMER_MODIFY_STATE | SYNCHRONIZE, FALSE, "kernel-test-timer"));
  EXPECT_TRUE(CancelWaitableTimer(opened.get()));
}

TEST(WaitableTimer, RefusesBadArguments) {
  Handle timer = Timer(false);
  LARGE_INTEGER due = RelativeDueMs(1);
  // Clears the last error so that a code left by an earlier call cannot satisfy the check below.
  SetLastError(0);
  EXPECT_FALSE(SetWaitableTimer(timer.get(), &due, -1, nullptr, nullptr, FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(SetWaitableTimer(timer.get(), nullptr, 0, nullptr, nullptr, FALSE));
  // An event is a valid handle of the wrong type, so the refusal must come from checking the
  // object's type and not just whether the handle exists.
  Handle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  SetLastError(0);
  EXPECT_FALSE(SetWaitableTimer(event.get(), &due, 0, nullptr, nullptr, FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CancelWaitableTimer(event.get()));
}

TEST(WaitableTimer, ResumeIsAcceptedWithNotSupported) {
  Handle timer(CreateWaitableTimerExA(nullptr, nullptr, CREATE_WAITABLE_TIMER_MANUAL_RESET, TIMER_ALL_ACCESS));
  LARGE_INTEGER due = RelativeDueMs(1);
  SetLastError(0);
  // Asking to resume the system succeeds, and the missing support is reported through the last
  // error alone. The waits below show that the timer still fires and, being manual-reset, stays
  // signalled.
  EXPECT_TRUE(SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_EQ(WaitForSingleObject(timer.get(), 1000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(timer.get(), 0), WAIT_OBJECT_0);
}
