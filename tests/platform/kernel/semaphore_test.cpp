// Semaphores: counts, the maximum, parameter checks.
#include <gtest/gtest.h>
#include <windows.h>

#include "support/kernel_test_util.h"

using kernel_test::Handle;

namespace {
// The cast gives the constant the same type as a wait's result, so EXPECT_EQ compares like with
// like.
constexpr DWORD kTimeout = static_cast<DWORD>(WAIT_TIMEOUT);
}

TEST(Semaphore, EachWaitTakesOneCount) {
  Handle semaphore(CreateSemaphoreA(nullptr, 2, 3, nullptr));
  EXPECT_EQ(WaitForSingleObject(semaphore.get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore.get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore.get(), 0), kTimeout);
  // A count cannot be -1, so the 0 expected below must have been written by ReleaseSemaphore.
  LONG previous = -1;
  // The count is 0 after two successful waits, and 0 + 3 just reaches the maximum of 3, which is
  // still allowed.
  EXPECT_TRUE(ReleaseSemaphore(semaphore.get(), 3, &previous));
  EXPECT_EQ(previous, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(WaitForSingleObject(semaphore.get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore.get(), 0), kTimeout);
}

TEST(Semaphore, ReleaseBeyondTheMaximumFailsAndChangesNothing) {
  Handle semaphore(CreateSemaphoreA(nullptr, 1, 2, nullptr));
  SetLastError(0);
  // 1 + 2 would pass the maximum of 2. The whole release is refused rather than cut down to the
  // one count that would fit, as the previous count of 1 shows below.
  EXPECT_FALSE(ReleaseSemaphore(semaphore.get(), 2, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
  LONG previous = -1;
  EXPECT_TRUE(ReleaseSemaphore(semaphore.get(), 1, &previous));
  EXPECT_EQ(previous, 1);
}

TEST(Semaphore, ReleaseWakesABlockedWaiter) {
  Handle semaphore(CreateSemaphoreA(nullptr, 0, 1, nullptr));
  Handle waiter = kernel_test::StartThread([&] { return WaitForSingleObject(semaphore.get(), 10000); });
  Sleep(20);
  EXPECT_TRUE(ReleaseSemaphore(semaphore.get(), 1, nullptr));
  EXPECT_EQ(kernel_test::JoinThread(waiter), WAIT_OBJECT_0);
  // The waiter used up the single released count, so nothing is left for a second wait.
  EXPECT_EQ(WaitForSingleObject(semaphore.get(), 0), kTimeout);
}

struct BadCounts {
  LONG initial;
  LONG maximum;
};

class SemaphoreCreate : public testing::TestWithParam<BadCounts> {};

TEST_P(SemaphoreCreate, RefusesImpossibleCounts) {
  SetLastError(0);
  EXPECT_EQ(CreateSemaphoreA(nullptr, GetParam().initial, GetParam().maximum, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Each pair breaks a rule: a maximum of 0, a negative initial count, an initial count of 4 above a
// maximum of 3, and a negative maximum.
INSTANTIATE_TEST_SUITE_P(Counts, SemaphoreCreate,
                         testing::Values(BadCounts{0, 0}, BadCounts{-1, 3}, BadCounts{4, 3},
                                         BadCounts{0, -5}));

TEST(Semaphore, ZeroOrNegativeReleaseIsRefused) {
  Handle semaphore(CreateSemaphoreA(nullptr, 0, 5, nullptr));
  for (LONG count : {0, -1}) {
    SetLastError(0);
    EXPECT_FALSE(ReleaseSemaphore(semaphore.get(), count, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

TEST(Semaphore, NamedSemaphoreIsShared) {
  Handle first(CreateSemaphoreA(nullptr, 0, 5, "kernel-test-semaphore"));
  // The name exists, so the 3 and 9 are ignored and the count stays at 0; otherwise the last wait
  // of this test would succeed.
  Handle second(CreateSemaphoreExA(nullptr, 3, 9, "kernel-test-semaphore", 0, SEMAPHORE_ALL_ACCESS));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // SEMAPHORE_MODIFY_STATE is enough to release but not to wait, so the waits below use the other
  // two handles.
  Handle opened(OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, "kernel-test-semaphore"));
  EXPECT_TRUE(ReleaseSemaphore(opened.get(), 1, nullptr));
  EXPECT_EQ(WaitForSingleObject(second.get(), 0), WAIT_OBJECT_0);
  // The one count released through opened was taken through second, so first finds the shared
  // count at 0.
  EXPECT_EQ(WaitForSingleObject(first.get(), 0), kTimeout);
}
