// Handles: reference counts, closing, duplication.
#include <gtest/gtest.h>
#include <windows.h>

#include "support/kernel_test_util.h"

using kernel_test::Handle;

TEST(Handles, ClosingABadHandleFailsWithInvalidHandle) {
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(CloseHandle(event));
  for (HANDLE bad : {event, static_cast<HANDLE>(nullptr), reinterpret_cast<HANDLE>(0x4242)}) {
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
}

TEST(Handles, PseudoHandlesCloseAsANoOp) {
  EXPECT_TRUE(CloseHandle(GetCurrentThread()));
  EXPECT_TRUE(CloseHandle(GetCurrentProcess()));
}

TEST(Handles, DuplicateKeepsTheObjectAliveAfterTheOriginalCloses) {
  HANDLE original = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE copy = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), original, GetCurrentProcess(), &copy, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  EXPECT_NE(copy, original);
  Handle duplicate(copy);
  ASSERT_TRUE(CloseHandle(original));
  EXPECT_TRUE(SetEvent(duplicate.get()));
  EXPECT_EQ(WaitForSingleObject(duplicate.get(), 0), WAIT_OBJECT_0);
}

TEST(Handles, DuplicateCloseSourceClosesTheSource) {
  HANDLE original = CreateEventA(nullptr, FALSE, TRUE, nullptr);
  HANDLE copy = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), original, GetCurrentProcess(), &copy,
                              EVENT_ALL_ACCESS, FALSE, DUPLICATE_CLOSE_SOURCE));
  Handle duplicate(copy);
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(original));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(WaitForSingleObject(duplicate.get(), 0), WAIT_OBJECT_0);
}

TEST(Handles, DuplicateRefusesBadHandlesAndOtherProcesses) {
  Handle event(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  HANDLE copy = nullptr;
  SetLastError(0);
  EXPECT_FALSE(DuplicateHandle(GetCurrentProcess(), reinterpret_cast<HANDLE>(0x4242),
                               GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  SetLastError(0);
  EXPECT_FALSE(DuplicateHandle(event.get(), event.get(), GetCurrentProcess(), &copy, 0, FALSE,
                               DUPLICATE_SAME_ACCESS));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Handles, DuplicatedProcessHandleIsARealHandle) {
  HANDLE process = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(),
                              &process, 0, FALSE, DUPLICATE_SAME_ACCESS));
  Handle owned(process);
  EXPECT_NE(process, GetCurrentProcess());
  // The process is waitable and not signalled while it runs.
  EXPECT_EQ(WaitForSingleObject(process, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  HANDLE event = nullptr;
  Handle source(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  EXPECT_TRUE(DuplicateHandle(process, source.get(), process, &event, 0, FALSE, DUPLICATE_SAME_ACCESS));
  Handle duplicate(event);
}
