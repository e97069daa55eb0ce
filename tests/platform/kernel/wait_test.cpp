// The wait functions: which object wins, what is consumed, time-outs and refusals.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "support/kernel_test_util.h"

using kernel_test::Handle;
using kernel_test::Stopwatch;

namespace {

// An event that a successful wait resets, so each signal releases one wait. The argument sets its
// initial state.
Handle AutoEvent(bool set = false) { return Handle(CreateEventA(nullptr, FALSE, set, nullptr)); }
// An event that waits leave signalled; ResetEvent has to clear it.
Handle ManualEvent(bool set = false) { return Handle(CreateEventA(nullptr, TRUE, set, nullptr)); }

}  // namespace

TEST(WaitAny, LowestSignalledIndexWins) {
  Handle a = AutoEvent(), b = AutoEvent(true), c = AutoEvent(true);
  HANDLE handles[] = {a.get(), b.get(), c.get()};
  // A wait-any result is WAIT_OBJECT_0 plus the index of the winner. Both b (index 1) and c (index
  // 2) are signalled, so the lower one must be reported.
  EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 0), WAIT_OBJECT_0 + 1);
}

TEST(WaitAny, OnlyTheWinningAutoResetObjectIsConsumed) {
  Handle a = AutoEvent(true), b = AutoEvent(true);
  HANDLE handles[] = {a.get(), b.get()};
  EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 0), WAIT_OBJECT_0);
  // a was consumed by the first wait, b was not.
  EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 0), WAIT_OBJECT_0 + 1);
  // Each earlier wait consumed one event, so nothing is left to take.
  EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST(WaitAny, ManualResetEventStaysSignalledForEveryWaiter) {
  Handle manual = ManualEvent(true);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(WaitForSingleObject(manual.get(), 0), WAIT_OBJECT_0);
  ASSERT_TRUE(ResetEvent(manual.get()));
  EXPECT_EQ(WaitForSingleObject(manual.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST(WaitAny, WakesWhenAnotherThreadSignals) {
  Handle idle = AutoEvent(), late = AutoEvent();
  // The delay gives the main thread time to block first, so the wait is ended by the signal and
  // not by a state it found on entry. Since idle is never set, index 1 is the only correct winner.
  Handle setter = kernel_test::StartThread([&] {
    Sleep(30);
    SetEvent(late.get());
    return 0u;
  });
  HANDLE handles[] = {idle.get(), late.get()};
  EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 10000), WAIT_OBJECT_0 + 1);
  kernel_test::JoinThread(setter);
}

TEST(WaitAll, TakesEveryObjectOrNone) {
  Handle a = AutoEvent(true), b = AutoEvent(false);
  HANDLE handles[] = {a.get(), b.get()};
  EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  // The failed wait-all left a signalled.
  EXPECT_EQ(WaitForSingleObject(a.get(), 0), WAIT_OBJECT_0);
  // The single wait above consumed a, so both events have to be set before the wait-all can
  // succeed.
  SetEvent(a.get());
  SetEvent(b.get());
  // A completed wait-all has no single winner and reports WAIT_OBJECT_0. It takes both objects
  // together, as the two time-outs below confirm.
  EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(a.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(WaitForSingleObject(b.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST(WaitAll, CompletesWhenTheLastObjectIsSignalledLater) {
  // The manual-reset event stays signalled for the whole wait, so completion depends on b alone.
  Handle a = ManualEvent(true), b = AutoEvent();
  Handle setter = kernel_test::StartThread([&] {
    Sleep(20);
    SetEvent(b.get());
    return 0u;
  });
  HANDLE handles[] = {a.get(), b.get()};
  EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, 10000), WAIT_OBJECT_0);
  kernel_test::JoinThread(setter);
}

TEST(WaitAll, DoesNotSpinWhileOnlySomeObjectsAreSignalled) {
  Handle set = ManualEvent(true), unset = ManualEvent(false);
  HANDLE handles[] = {set.get(), unset.get()};
  // CPU time, unlike elapsed time, tells blocking from busy looping: both waits last their full
  // 300 ms either way, but a blocked thread uses almost none of it.
  const double cpu_before = kernel_test::ThreadCpuMs();
  EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, 300), static_cast<DWORD>(WAIT_TIMEOUT));
  // MsgWait's wait-all also needs input, which never comes here.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, handles, TRUE, 300, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
  // A poll() that returned at once for the signalled event would burn the whole 600 ms.
  EXPECT_LT(kernel_test::ThreadCpuMs() - cpu_before, 150.0);
}

TEST(WaitAll, RefusesTheSameObjectTwice) {
  Handle a = ManualEvent(true);
  // The duplicate is another handle to the same event, so the refusal has to compare the objects
  // behind the handles.
  HANDLE duplicate = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), a.get(), GetCurrentProcess(), &duplicate, 0,
                              FALSE, DUPLICATE_SAME_ACCESS));
  Handle second(duplicate);
  HANDLE handles[] = {a.get(), second.get()};
  // The event is signalled, so an implementation that overlooked the duplicate would return
  // success here, not a time-out.
  EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

struct TimeoutCase {
  DWORD timeout_ms;
};

class WaitTimeout : public testing::TestWithParam<TimeoutCase> {};

TEST_P(WaitTimeout, ReturnsAfterTheTimeOut) {
  Handle never = AutoEvent();
  Stopwatch watch;
  EXPECT_EQ(WaitForSingleObject(never.get(), GetParam().timeout_ms), static_cast<DWORD>(WAIT_TIMEOUT));
  const double elapsed = watch.ElapsedMs();
  // Never early (the monotonic clock decides); late only by scheduling, bounded generously.
  EXPECT_GE(elapsed, GetParam().timeout_ms - 0.5);
  EXPECT_LT(elapsed, GetParam().timeout_ms + 250.0);
}

// Each value becomes a test of its own; 0 covers the wait that checks once and returns without
// blocking.
INSTANTIATE_TEST_SUITE_P(Timeouts, WaitTimeout,
                         testing::Values(TimeoutCase{0}, TimeoutCase{1}, TimeoutCase{15},
                                         TimeoutCase{60}));

TEST(WaitRefusals, MoreThanSixtyFourHandlesOrNoneFail) {
  // Two parallel lists: events owns the handles and keeps them open, while handles holds the raw
  // values in the contiguous array the wait functions take.
  std::vector<Handle> events;
  std::vector<HANDLE> handles;
  // Creates 65 events, one above the limit of 64. All are signalled, so a failure can only come
  // from the count.
  for (int i = 0; i < MAXIMUM_WAIT_OBJECTS + 1; ++i) {
    events.push_back(ManualEvent(true));
    handles.push_back(events.back().get());
  }
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, handles.data(), FALSE, 0), WAIT_OBJECT_0);
  SetLastError(0);
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS + 1, handles.data(), FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_EQ(WaitForMultipleObjects(0, handles.data(), FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(WaitRefusals, BadHandleFailsWithInvalidHandle) {
  Handle good = ManualEvent(true);
  Handle closed = ManualEvent(true);
  // Release gives up ownership, so the explicit CloseHandle is the one close. Without it, the
  // wrapper's destructor would close the same value again.
  HANDLE stale = closed.Release();
  ASSERT_TRUE(CloseHandle(stale));
  // Covers a null handle, one that was valid until just now, and a value this test never got from
  // a create call. The test creates no object after the close, since a new handle might reuse the
  // stale value.
  const HANDLE bad_values[] = {nullptr, stale, reinterpret_cast<HANDLE>(0x12345678)};
  for (HANDLE bad : bad_values) {
    // The good event comes first and is signalled, yet the call must still fail: a bad handle is
    // refused even when another object could satisfy the wait.
    HANDLE handles[] = {good.get(), bad};
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(bad, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
}

TEST(WaitAlertable, BehavesAsAPlainWait) {
  Handle event = AutoEvent(true);
  EXPECT_EQ(WaitForSingleObjectEx(event.get(), 0, TRUE), WAIT_OBJECT_0);
  HANDLE handles[] = {event.get()};
  // The wait above consumed the event, so this one runs its full 5 ms. No asynchronous call is
  // queued to the thread, so being alertable changes nothing.
  EXPECT_EQ(WaitForMultipleObjectsEx(1, handles, FALSE, 5, TRUE), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(SleepEx(1, TRUE), 0u);
}

TEST(SignalObjectAndWait, SignalsTheFirstAndWaitsOnTheSecond) {
  Handle ping = AutoEvent(), pong = AutoEvent();
  Handle echo = kernel_test::StartThread([&] {
    // An exit code of 1 marks a ping that never arrived, which lets the join below tell that
    // failure from a lost pong.
    if (WaitForSingleObject(ping.get(), 10000) != WAIT_OBJECT_0) return 1u;
    SetEvent(pong.get());
    return 0u;
  });
  // Sets ping and then waits on pong in one call; the echo thread sets pong only after it has seen
  // ping.
  EXPECT_EQ(SignalObjectAndWait(ping.get(), pong.get(), 10000, FALSE), WAIT_OBJECT_0);
  EXPECT_EQ(kernel_test::JoinThread(echo), 0u);
}

TEST(SignalObjectAndWait, ReleasingAMutexNotOwnedFails) {
  Handle mutex(CreateMutexA(nullptr, FALSE, nullptr));
  Handle event = AutoEvent(true);
  // Signalling a mutex means releasing it, and this thread does not own it. The event is already
  // signalled, so if the wait had gone ahead it would have consumed the event, and the check below
  // would time out.
  EXPECT_EQ(SignalObjectAndWait(mutex.get(), event.get(), 0, FALSE), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  // Nothing was waited on.
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);
}

TEST(Sleep, SleepsAtLeastTheTimeAsked) {
  Stopwatch watch;
  Sleep(20);
  EXPECT_GE(watch.ElapsedMs(), 19.5);
  Sleep(0);
  EXPECT_TRUE(SwitchToThread());
}
