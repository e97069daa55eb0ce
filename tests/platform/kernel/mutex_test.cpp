// Mutexes: recursive ownership by thread, release by non-owners, abandonment, names.
#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "support/kernel_test_util.h"

using kernel_test::Handle;

namespace {

// Whether another thread can take the mutex right now (it releases it again).
bool OtherThreadCanTake(HANDLE mutex) {
  // The probe needs a thread of its own: a mutex is recursive for its owner, so a zero-timeout
  // wait on the calling thread would succeed even while that thread holds it.
  Handle probe = kernel_test::StartThread([mutex] {
    const DWORD result = WaitForSingleObject(mutex, 0);
    // Without this release the probe thread would end as owner, and the next wait on the mutex
    // would report WAIT_ABANDONED instead of WAIT_OBJECT_0.
    if (result == WAIT_OBJECT_0) ReleaseMutex(mutex);
    return result;
  });
  return kernel_test::JoinThread(probe) == WAIT_OBJECT_0;
}
}  // namespace

TEST(Mutex, OwnerTakesItRecursivelyAndMustReleaseAsOften) {
  Handle mutex(CreateMutexA(nullptr, FALSE, nullptr));
  ASSERT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);
  ASSERT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);
  EXPECT_FALSE(OtherThreadCanTake(mutex.get()));
  // Two waits raised the ownership count to 2; this release brings it to 1, so other threads stay
  // locked out until the second release brings it to 0.
  EXPECT_TRUE(ReleaseMutex(mutex.get()));
  EXPECT_FALSE(OtherThreadCanTake(mutex.get()));
  EXPECT_TRUE(ReleaseMutex(mutex.get()));
  EXPECT_TRUE(OtherThreadCanTake(mutex.get()));
  // Clearing the last error first proves that ERROR_NOT_OWNER comes from the surplus release and
  // is not left over from an earlier call.
  SetLastError(0);
  EXPECT_FALSE(ReleaseMutex(mutex.get()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
}

TEST(Mutex, ReleaseByANonOwnerFails) {
  Handle mutex(CreateMutexA(nullptr, TRUE, nullptr));
  Handle other = kernel_test::StartThread([&] {
    SetLastError(0);
    const BOOL released = ReleaseMutex(mutex.get());
    // The last error is kept per thread, so the code has to travel back as the exit code; 0 stands
    // for a release that unexpectedly succeeded.
    return released ? 0u : GetLastError();
  });
  EXPECT_EQ(kernel_test::JoinThread(other), static_cast<DWORD>(ERROR_NOT_OWNER));
  // The refused release must not have lowered the count: the creating thread still owns the mutex
  // once and can give it up.
  EXPECT_TRUE(ReleaseMutex(mutex.get()));
}

TEST(Mutex, OwnerThreadEndingAbandonsItToTheNextWaiter) {
  Handle mutex(CreateMutexA(nullptr, FALSE, nullptr));
  Handle owner = kernel_test::StartThread([&] {
    return WaitForSingleObject(mutex.get(), 0);  // ends while owning it
  });
  EXPECT_EQ(kernel_test::JoinThread(owner), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), static_cast<DWORD>(WAIT_ABANDONED));
  // The taker owns it now, normally.
  EXPECT_TRUE(ReleaseMutex(mutex.get()));
  // Abandonment is reported to one taker. After that taker's release, the next wait gives a plain
  // WAIT_OBJECT_0.
  EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex.get()));
}

TEST(Mutex, AThreadNotMadeByCreateThreadAbandonsItToo) {
  Handle mutex(CreateMutexA(nullptr, FALSE, nullptr));
  // The join below returns after the thread has ended, so the mutex is already abandoned when the
  // main thread waits with a zero timeout.
  std::thread foreign([&] { WaitForSingleObject(mutex.get(), 0); });
  foreign.join();
  EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), static_cast<DWORD>(WAIT_ABANDONED));
  EXPECT_TRUE(ReleaseMutex(mutex.get()));
}

TEST(Mutex, AbandonedMutexReportsItsIndexInAMultipleWait) {
  Handle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  Handle mutex(CreateMutexA(nullptr, FALSE, nullptr));
  Handle owner = kernel_test::StartThread([&] { return WaitForSingleObject(mutex.get(), 0); });
  kernel_test::JoinThread(owner);
  HANDLE handles[] = {event.get(), mutex.get()};
  // The event at index 0 is not set, so the wait is satisfied by the mutex at index 1 and the
  // result is WAIT_ABANDONED_0 + 1.
  EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 0), static_cast<DWORD>(WAIT_ABANDONED_0 + 1));
  ReleaseMutex(mutex.get());
}

TEST(Mutex, WaiterBlockedOnAnOwnedMutexGetsItOnRelease) {
  Handle mutex(CreateMutexA(nullptr, TRUE, nullptr));
  Handle waiter = kernel_test::StartThread([&] {
    // The ten-second limit turns a lost wake-up into a failed expectation instead of a hang.
    const DWORD result = WaitForSingleObject(mutex.get(), 10000);
    ReleaseMutex(mutex.get());
    return result;
  });
  // Gives the waiter time to block. If it is slower than that, its wait succeeds at once and the
  // test still passes.
  Sleep(20);
  ASSERT_TRUE(ReleaseMutex(mutex.get()));
  EXPECT_EQ(kernel_test::JoinThread(waiter), WAIT_OBJECT_0);
}

TEST(Mutex, NamedCreateOpensTheExistingMutexIgnoringInitialOwner) {
  Handle first(CreateMutexA(nullptr, FALSE, "kernel-test-mutex"));
  ASSERT_TRUE(first);
  Handle other = kernel_test::StartThread([] {
    Handle second(CreateMutexA(nullptr, TRUE, "kernel-test-mutex"));
    // Has to be read straight after the create, since the SetLastError below wipes it.
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    // TRUE was ignored: this thread does not own it.
    SetLastError(0);
    const bool owned = ReleaseMutex(second.get()) != FALSE;
    return existed && !owned ? 0u : 1u;
  });
  EXPECT_EQ(kernel_test::JoinThread(other), 0u);
  Handle opened(OpenMutexA(SYNCHRONIZE, FALSE, "kernel-test-mutex"));
  ASSERT_TRUE(opened);
  EXPECT_EQ(WaitForSingleObject(opened.get(), 0), WAIT_OBJECT_0);
  EXPECT_FALSE(OtherThreadCanTake(first.get()));
  // Taken through one handle and released through another: ownership belongs to the thread and the
  // object, not to the handle used.
  EXPECT_TRUE(ReleaseMutex(first.get()));
}

TEST(Mutex, CreateMutexExInitialOwnerFlag) {
  Handle mutex(CreateMutexExA(nullptr, nullptr, CREATE_MUTEX_INITIAL_OWNER, MUTEX_ALL_ACCESS));
  EXPECT_FALSE(OtherThreadCanTake(mutex.get()));
  EXPECT_TRUE(ReleaseMutex(mutex.get()));
  EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);
  ReleaseMutex(mutex.get());
  EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);
  ReleaseMutex(mutex.get());
}
