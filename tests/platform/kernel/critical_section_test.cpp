// Critical sections: recursive ownership, exclusion between threads.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "support/kernel_test_util.h"

using kernel_test::Handle;

namespace {

class CriticalSectionTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&section_, 4000)); }
  void TearDown() override { DeleteCriticalSection(&section_); }

  bool OtherThreadCanEnter() {
    Handle probe = kernel_test::StartThread([this] {
      if (!TryEnterCriticalSection(&section_)) return 0u;
      LeaveCriticalSection(&section_);
      return 1u;
    });
    return kernel_test::JoinThread(probe) == 1u;
  }

  CRITICAL_SECTION section_;
};

}  // namespace

TEST_F(CriticalSectionTest, OwnerEntersRecursivelyAndOthersWaitUntilTheLastLeave) {
  EnterCriticalSection(&section_);
  EXPECT_TRUE(TryEnterCriticalSection(&section_));
  EXPECT_EQ(section_.RecursionCount, 2);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(section_.OwningThread), GetCurrentThreadId());
  EXPECT_FALSE(OtherThreadCanEnter());
  LeaveCriticalSection(&section_);
  EXPECT_FALSE(OtherThreadCanEnter());
  LeaveCriticalSection(&section_);
  EXPECT_TRUE(OtherThreadCanEnter());
}

TEST_F(CriticalSectionTest, KeepsCountersConsistentAcrossThreads) {
  long counter = 0;
  std::vector<Handle> threads;
  for (int t = 0; t < 4; ++t) {
    threads.push_back(kernel_test::StartThread([&] {
      for (int i = 0; i < 10000; ++i) {
        EnterCriticalSection(&section_);
        ++counter;
        LeaveCriticalSection(&section_);
      }
      return 0u;
    }));
  }
  for (auto& thread : threads) kernel_test::JoinThread(thread);
  EXPECT_EQ(counter, 40000);
}

TEST_F(CriticalSectionTest, SpinCountIsRemembered) {
  EXPECT_EQ(SetCriticalSectionSpinCount(&section_, 10), 4000u);
  EXPECT_EQ(SetCriticalSectionSpinCount(&section_, 0), 10u);
}

TEST(Interlocked, OperationsReturnWhatWindowsReturns) {
  volatile LONG value = 5;
  EXPECT_EQ(InterlockedIncrement(&value), 6);
  EXPECT_EQ(InterlockedDecrement(&value), 5);
  EXPECT_EQ(InterlockedExchange(&value, 9), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&value, 3), 9);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 7), 12);  // no match: unchanged
  EXPECT_EQ(value, 12);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 12), 12);
  EXPECT_EQ(value, 1);
  int a = 0, b = 0;
  PVOID volatile pointer = &a;
  EXPECT_EQ(InterlockedExchangePointer(&pointer, &b), &a);
  EXPECT_EQ(InterlockedCompareExchangePointer(&pointer, &a, &a), &b);
  EXPECT_EQ(pointer, &b);
  EXPECT_EQ(InterlockedCompareExchangePointer(&pointer, &a, &b), &b);
  EXPECT_EQ(pointer, &a);
}

TEST(Interlocked, IncrementsFromManyThreadsAreNotLost) {
  volatile LONG counter = 0;
  std::vector<Handle> threads;
  for (int t = 0; t < 4; ++t) {
    threads.push_back(kernel_test::StartThread([&] {
      for (int i = 0; i < 20000; ++i) InterlockedIncrement(&counter);
      return 0u;
    }));
  }
  for (auto& thread : threads) kernel_test::JoinThread(thread);
  EXPECT_EQ(counter, 80000);
}
