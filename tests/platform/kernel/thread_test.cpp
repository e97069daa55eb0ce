// Threads: start, suspension, exit codes, the handle's signal, priorities, and the
// refusal of TerminateThread.
#include <gtest/gtest.h>
#include <process.h>
#include <windows.h>

#include <unistd.h>

#include <atomic>
#include <thread>

#include "support/kernel_test_util.h"

using kernel_test::Handle;

namespace {

constexpr DWORD kTimeout = static_cast<DWORD>(WAIT_TIMEOUT);

// Counts destructor runs on the test threads. Tests that check it set it to 0 first and read it
// after joining, when the count is final.
std::atomic<int> g_unwound{0};

struct CountsUnwinding {
  ~CountsUnwinding() { g_unwound++; }
};

DWORD WINAPI ExitsEarly(LPVOID) {
  CountsUnwinding guard;
  // ExitThread does not return, so guard's destructor runs only if the call unwinds the stack.
  ExitThread(42);
}

// The write through arg shows that the argument arrived; guard shows that _endthreadex unwinds as
// ExitThread does.
unsigned __stdcall EndsThroughCrt(void* arg) {
  CountsUnwinding guard;
  *static_cast<int*>(arg) = 1;
  _endthreadex(7);
}

unsigned __stdcall ReturnsFromCrt(void* arg) { return *static_cast<unsigned*>(arg); }

}  // namespace

TEST(Thread, ExitCodeIsStillActiveUntilTheThreadReturns) {
  Handle release(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  DWORD id = 0;
  Handle thread = kernel_test::StartThread([&] {
    // Holds the thread at a known point, so that STILL_ACTIVE and the wait timeout can be checked
    // without a race.
    WaitForSingleObject(release.get(), 10000);
    return 1234u;
  }, 0, &id);
  ASSERT_TRUE(thread);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(GetThreadId(thread.get()), id);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread.get(), &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(WaitForSingleObject(thread.get(), 0), kTimeout);
  SetEvent(release.get());
  EXPECT_EQ(WaitForSingleObject(thread.get(), 10000), WAIT_OBJECT_0);
  // The handle stays signalled.
  EXPECT_EQ(WaitForSingleObject(thread.get(), 0), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeThread(thread.get(), &code));
  EXPECT_EQ(code, 1234u);
}

// CREATE_SUSPENDED starts the count at 1. SuspendThread returns the old 1 and makes it 2, the
// first ResumeThread returns 2 and leaves 1, and the second returns 1, reaches 0 and lets the
// thread run.
TEST(Thread, SuspendedThreadRunsOnlyWhenItsCountReachesZero) {
  std::atomic<bool> ran{false};
  Handle thread = kernel_test::StartThread([&] {
    ran = true;
    return 5u;
  }, CREATE_SUSPENDED);
  ASSERT_TRUE(thread);
  EXPECT_EQ(SuspendThread(thread.get()), 1u);  // not started: the count goes up
  EXPECT_EQ(ResumeThread(thread.get()), 2u);
  // Gives a wrongly started thread time to set ran, so the check below can catch it.
  Sleep(30);
  EXPECT_FALSE(ran.load());
  EXPECT_EQ(WaitForSingleObject(thread.get(), 0), kTimeout);
  EXPECT_EQ(ResumeThread(thread.get()), 1u);
  EXPECT_EQ(kernel_test::JoinThread(thread), 5u);
  EXPECT_TRUE(ran.load());
}

TEST(Thread, RunningThreadCannotBeSuspended) {
  Handle release(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  Handle thread = kernel_test::StartThread([&] { return WaitForSingleObject(release.get(), 10000); });
  SetLastError(0);
  // This thread was created without CREATE_SUSPENDED, so the call is refused, unlike the one on a
  // thread that has not started.
  EXPECT_EQ(SuspendThread(thread.get()), static_cast<DWORD>(-1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  // ResumeThread returns the previous count; 0 shows that the refused suspend left nothing behind.
  EXPECT_EQ(ResumeThread(thread.get()), 0u);  // never suspended
  SetEvent(release.get());
  // The exit code is the result of the thread's own wait, so WAIT_OBJECT_0 means the event ended
  // it and not the ten-second timeout.
  EXPECT_EQ(kernel_test::JoinThread(thread), WAIT_OBJECT_0);
}

TEST(Thread, ExitThreadUnwindsTheStackAndSetsTheExitCode) {
  g_unwound = 0;
  Handle thread(CreateThread(nullptr, 0, ExitsEarly, nullptr, 0, nullptr));
  EXPECT_EQ(kernel_test::JoinThread(thread), 42u);
  EXPECT_EQ(g_unwound.load(), 1);
}

TEST(Thread, BeginThreadExAndEndThreadEx) {
  g_unwound = 0;
  int touched = 0;
  unsigned id = 0;
  // _beginthreadex returns the handle as an integer, hence the cast. The caller has to close it,
  // so a Handle takes it over.
  Handle ended(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, EndsThroughCrt, &touched, 0, &id)));
  ASSERT_TRUE(ended);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(kernel_test::JoinThread(ended), 7u);
  EXPECT_EQ(touched, 1);
  EXPECT_EQ(g_unwound.load(), 1);

  // The thread reads this local through a pointer once it is resumed, so it must be joined before
  // the test returns.
  unsigned code = 99;
  Handle suspended(reinterpret_cast<HANDLE>(
      _beginthreadex(nullptr, 64 * 1024, ReturnsFromCrt, &code, CREATE_SUSPENDED, nullptr)));
  ASSERT_TRUE(suspended);
  // The 20 ms are long enough for a thread that ignored CREATE_SUSPENDED to finish and signal its
  // handle.
  EXPECT_EQ(WaitForSingleObject(suspended.get(), 20), kTimeout);
  EXPECT_EQ(ResumeThread(suspended.get()), 1u);
  EXPECT_EQ(kernel_test::JoinThread(suspended), 99u);
}

TEST(Thread, PriorityIsRememberedAndNeverFailsForLackOfPrivilege) {
  const int levels[] = {THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_LOWEST,
                        THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
                        THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,
                        THREAD_PRIORITY_TIME_CRITICAL};
  // The exit code names the step that failed: 1 for setting a level, 2 for reading it back, 3 for
  // the return to normal.
  Handle thread = kernel_test::StartThread([&] {
    for (int level : levels) {
      if (!SetThreadPriority(GetCurrentThread(), level)) return 1u;
      if (GetThreadPriority(GetCurrentThread()) != level) return 2u;
    }
    return SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL) ? 0u : 3u;
  });
  EXPECT_EQ(kernel_test::JoinThread(thread), 0u);
}

TEST(Thread, PriorityOfASuspendedThreadIsKeptForItsStart) {
  Handle thread = kernel_test::StartThread([] { return static_cast<DWORD>(GetThreadPriority(GetCurrentThread())); },
                                           CREATE_SUSPENDED);
  ASSERT_TRUE(SetThreadPriority(thread.get(), THREAD_PRIORITY_BELOW_NORMAL));
  EXPECT_EQ(GetThreadPriority(thread.get()), THREAD_PRIORITY_BELOW_NORMAL);
  ResumeThread(thread.get());
  // The priority travels as an unsigned exit code: THREAD_PRIORITY_BELOW_NORMAL is -1, which
  // becomes 0xFFFFFFFF as a DWORD and -1 again after the cast to int.
  EXPECT_EQ(static_cast<int>(kernel_test::JoinThread(thread)), THREAD_PRIORITY_BELOW_NORMAL);
}

TEST(Thread, InvalidPriorityOrHandleFails) {
  SetLastError(0);
  // 7 lies between THREAD_PRIORITY_HIGHEST (2) and THREAD_PRIORITY_TIME_CRITICAL (15) and matches
  // no level. The handle is valid, so the value alone causes the failure.
  EXPECT_FALSE(SetThreadPriority(GetCurrentThread(), 7));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // An open handle of the wrong kind: the thread calls must check the object's type, not just
  // whether the handle exists.
  Handle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  SetLastError(0);
  EXPECT_FALSE(SetThreadPriority(event.get(), THREAD_PRIORITY_NORMAL));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetThreadPriority(event.get()), THREAD_PRIORITY_ERROR_RETURN);
  DWORD code;
  EXPECT_FALSE(GetExitCodeThread(event.get(), &code));
  EXPECT_EQ(ResumeThread(event.get()), static_cast<DWORD>(-1));
}

TEST(Thread, TerminateThreadIsRefusedWithADebuggerLine) {
  // Has to exist before TerminateThread is called in order to catch the line it writes.
  lumora::platform::DebugOutputCapture capture;
  Handle release(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  Handle thread = kernel_test::StartThread([&] { return WaitForSingleObject(release.get(), 10000); });
  SetLastError(0);
  EXPECT_FALSE(TerminateThread(thread.get(), 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_TRUE(capture.Contains("TerminateThread"));
  // The thread was not touched: it still runs and ends by its own event.
  DWORD code = 0;
  GetExitCodeThread(thread.get(), &code);
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  SetEvent(release.get());
  // WAIT_OBJECT_0 is 0, so this also shows that the exit code of 1 passed to TerminateThread was
  // not applied.
  EXPECT_EQ(kernel_test::JoinThread(thread), WAIT_OBJECT_0);
}

TEST(Thread, CurrentIdsAndPseudoHandles) {
  const DWORD main_id = GetCurrentThreadId();
  EXPECT_EQ(GetCurrentThreadId(), main_id);
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
  DWORD other_id = 0;
  Handle thread = kernel_test::StartThread([] { return GetCurrentThreadId(); }, 0, &other_id);
  // The id seen inside the thread must match the one CreateThread stored in other_id.
  EXPECT_EQ(kernel_test::JoinThread(thread), other_id);
  EXPECT_NE(other_id, main_id);
  // GetCurrentThread gives a pseudo handle that stands for whichever thread uses it, so here it
  // resolves to the main thread.
  EXPECT_EQ(GetThreadId(GetCurrentThread()), main_id);
}

TEST(Thread, DuplicatedCurrentThreadHandleIsSignalledWhenAForeignThreadEnds) {
  HANDLE duplicate = nullptr;
  std::thread foreign([&] {
    // Must run on the foreign thread: the pseudo handle means the calling thread, and duplicating
    // it there yields a real handle that the main thread can wait on.
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &duplicate, 0,
                    FALSE, DUPLICATE_SAME_ACCESS);
  });
  foreign.join();
  // duplicate is read after the join, so the foreign thread's write to it is complete.
  Handle thread(duplicate);
  ASSERT_TRUE(thread);
  EXPECT_EQ(WaitForSingleObject(thread.get(), 5000), WAIT_OBJECT_0);
}

TEST(Thread, NullStartRoutineIsRefused) {
  SetLastError(0);
  // No Handle is needed for the result, because a refused create returns nothing to close.
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}
