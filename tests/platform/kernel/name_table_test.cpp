// The one name table shared by every kind of object.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "support/kernel_test_util.h"

using kernel_test::Handle;

namespace {

// Pairs the create and open calls of one object kind, so that the tests can run the same steps
// over different kinds. Both return raw handles, which the caller has to wrap or close.
struct Kind {
  const char* name;
  std::function<HANDLE(const char*)> create;
  std::function<HANDLE(const char*)> open;
};

const Kind kKinds[] = {
    {"event", [](const char* n) { return CreateEventA(nullptr, TRUE, FALSE, n); },
     [](const char* n) { return OpenEventA(EVENT_ALL_ACCESS, FALSE, n); }},
    {"mutex", [](const char* n) { return CreateMutexA(nullptr, FALSE, n); },
     [](const char* n) { return OpenMutexA(MUTEX_ALL_ACCESS, FALSE, n); }},
    {"semaphore", [](const char* n) { return CreateSemaphoreA(nullptr, 0, 4, n); },
     [](const char* n) { return OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, n); }},
    {"timer", [](const char* n) { return CreateWaitableTimerA(nullptr, TRUE, n); },
     [](const char* n) { return OpenWaitableTimerA(TIMER_ALL_ACCESS, FALSE, n); }},
};

}  // namespace

TEST(NameTable, ANameHeldByAnotherKindIsRefused) {
  for (const Kind& holder : kKinds) {
    // A name per holder, such as "kernel-test-kind-event", keeps the rounds apart. The handle in
    // held must stay open through the inner loop, because the name lasts no longer than the
    // object's last handle.
    const std::string name = std::string("kernel-test-kind-") + holder.name;
    Handle held(holder.create(name.c_str()));
    ASSERT_TRUE(held) << holder.name;
    for (const Kind& other : kKinds) {
      // Compares addresses within kKinds, hence the loops by reference. A create of the same kind
      // would open the existing object instead of being refused.
      if (&other == &holder) continue;
      SetLastError(0);
      EXPECT_EQ(other.create(name.c_str()), nullptr) << other.name << " over " << holder.name;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
      SetLastError(0);
      EXPECT_EQ(other.open(name.c_str()), nullptr) << other.name << " over " << holder.name;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
  }
}

TEST(NameTable, TheNameLivesWhileAHandleLives) {
  for (const Kind& kind : kKinds) {
    const std::string name = std::string("kernel-test-life-") + kind.name;
    Handle first(kind.create(name.c_str()));
    Handle second(kind.open(name.c_str()));
    ASSERT_TRUE(second) << kind.name;
    // Closing the creator's handle must not drop the name, since second still refers to the
    // object.
    first.Reset();
    Handle third(kind.open(name.c_str()));
    EXPECT_TRUE(third) << kind.name << ": one handle still held the name";
    // With first already closed, these two are the last handles; once both are gone the name must
    // be unknown to open.
    second.Reset();
    third.Reset();
    SetLastError(0);
    EXPECT_EQ(kind.open(name.c_str()), nullptr) << kind.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // A fresh object may take the name again, as a new object.
    Handle fresh(kind.create(name.c_str()));
    EXPECT_TRUE(fresh);
    // The failed open above left ERROR_FILE_NOT_FOUND and nothing has cleared it since, so this
    // holds only if a successful create itself sets the last error to ERROR_SUCCESS.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  }
}

TEST(NameTable, NamedObjectsMeetAcrossThreads) {
  Handle mine(CreateEventA(nullptr, FALSE, FALSE, "kernel-test-cross-thread"));
  Handle other = kernel_test::StartThread([] {
    Handle theirs(CreateEventA(nullptr, FALSE, FALSE, "kernel-test-cross-thread"));
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    // Sets the event through the second handle; the main thread's wait on its own handle ends only
    // if both names led to the same object.
    SetEvent(theirs.get());
    return existed ? 0u : 1u;
  });
  EXPECT_EQ(WaitForSingleObject(mine.get(), 10000), WAIT_OBJECT_0);
  EXPECT_EQ(kernel_test::JoinThread(other), 0u);
}

TEST(NameTable, OverlongNamesAreRefused) {
  // MAX_PATH is 260, so the name has 261 characters before its terminator.
  const std::string name(MAX_PATH + 1, 'n');
  SetLastError(0);
  EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
}
