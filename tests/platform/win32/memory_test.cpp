/*
 * Tests the Win32 memory calls: page-wise virtual memory, heaps, and global and local blocks.
 * AllZero checks promised zero filling, and tests then write a pattern so that a later step can
 * tell kept contents from fresh memory. Failing calls are checked for their last error right away,
 * before another call can replace it, and must leave the block usable for the steps after them.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// A size of 0 counts as all zero.
bool AllZero(const void* block, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(block);
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

TEST(VirtualMemory, CommitsZeroFilledPagesOnTheGranularity) {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  ASSERT_GT(info.dwPageSize, 0u);
  EXPECT_EQ(info.dwAllocationGranularity, 65536u);

  const SIZE_T size = 100000;  // not a whole number of pages
  auto* block = static_cast<unsigned char*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Address(block) % info.dwAllocationGranularity, 0u);
  // Rounds up to whole pages. With 4096-byte pages, 100000 + 4095 = 104095, which holds 25 whole
  // pages, so rounded is 102400.
  const SIZE_T rounded = (size + info.dwPageSize - 1) / info.dwPageSize * info.dwPageSize;
  EXPECT_TRUE(AllZero(block, rounded));  // the whole last page is there, and zero
  // Writing up to the rounded size shows that the rest of the last page is writable too.
  std::memset(block, 0xAB, rounded);

  EXPECT_FALSE(VirtualFree(block, size, MEM_RELEASE));  // a release takes size 0
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(VirtualFree(block + info.dwPageSize, 0, MEM_RELEASE));  // and the region's base
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
  EXPECT_TRUE(VirtualFree(block, 0, MEM_RELEASE));
  EXPECT_FALSE(VirtualFree(block, 0, MEM_RELEASE));
}

TEST(VirtualMemory, ReservesThenCommitsAndDecommitsPages) {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  const SIZE_T page = info.dwPageSize;
  // Only address space is reserved here; no page may be touched before it is committed.
  auto* region = static_cast<unsigned char*>(VirtualAlloc(nullptr, 16 * page, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(region, nullptr);
  // Committing inside the region rounds to whole pages.
  auto* committed =
      static_cast<unsigned char*>(VirtualAlloc(region + 2 * page + 10, page, MEM_COMMIT, PAGE_READWRITE));
  // The request covers bytes 2 * page + 10 up to 3 * page + 10 and so touches pages 2 and 3. Both
  // are committed, and the result is the start of page 2, not the address passed in.
  ASSERT_EQ(committed, region + 2 * page);
  EXPECT_TRUE(AllZero(committed, 2 * page));
  std::memset(committed, 1, 2 * page);
  // Committing again keeps the contents.
  ASSERT_EQ(VirtualAlloc(committed, page, MEM_COMMIT, PAGE_READWRITE), committed);
  EXPECT_EQ(committed[page - 1], 1);
  // Decommitted pages come back zero.
  ASSERT_TRUE(VirtualFree(committed, page, MEM_DECOMMIT));
  ASSERT_EQ(VirtualAlloc(committed, page, MEM_COMMIT, PAGE_READWRITE), committed);
  EXPECT_TRUE(AllZero(committed, page));
  // Only the first of the two pages was decommitted, so the second still holds the 1 written
  // earlier.
  EXPECT_EQ(committed[page], 1);

  // Pages 15 and 16 are asked for, but the region ends with page 15.
  EXPECT_EQ(VirtualAlloc(region + 15 * page, 2 * page, MEM_COMMIT, PAGE_READWRITE), nullptr);  // past the end
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
  EXPECT_EQ(VirtualAlloc(region, page, MEM_RESERVE, PAGE_READWRITE), nullptr);  // already reserved
  EXPECT_EQ(VirtualAlloc(nullptr, 0, MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(VirtualAlloc(nullptr, page, MEM_COMMIT, 0x12345), nullptr);
  // Size 0 at the base decommits the whole region, including pages that were never committed. The
  // reservation remains until the release.
  EXPECT_TRUE(VirtualFree(region, 0, MEM_DECOMMIT));
  EXPECT_TRUE(VirtualFree(region, 0, MEM_RELEASE));
}

TEST(Heap, ZeroFillsOnRequestAndKnowsBlockSizes) {
  HANDLE heap = GetProcessHeap();
  ASSERT_NE(heap, nullptr);
  auto* block = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 333));
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(AllZero(block, 333));
  EXPECT_EQ(HeapSize(heap, 0, block), 333u);
  std::memset(block, 7, 333);
  // Growing keeps the 333 old bytes and zero fills only the 667 added ones.
  block = static_cast<unsigned char*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, block, 1000));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[332], 7);
  EXPECT_TRUE(AllZero(block + 333, 1000 - 333));
  EXPECT_EQ(HeapSize(heap, 0, block), 1000u);
  // Growing in place is refused and leaves the block as it was. The result is not assigned to
  // block, which would lose the only pointer to it.
  EXPECT_EQ(HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, block, 2000), nullptr);
  EXPECT_EQ(HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, block, 10), block);
  EXPECT_EQ(HeapSize(heap, 0, block), 10u);
  EXPECT_TRUE(HeapFree(heap, 0, block));
  EXPECT_TRUE(HeapFree(heap, 0, nullptr));

  int not_from_the_heap = 0;
  EXPECT_FALSE(HeapFree(heap, 0, &not_from_the_heap));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // HeapSize reports failure as the largest SIZE_T value, since 0 could be a real size.
  EXPECT_EQ(HeapSize(heap, 0, &not_from_the_heap), static_cast<SIZE_T>(-1));
}

TEST(Heap, PrivateHeapsFreeTheirBlocksAndKeepTheirLimit) {
  // The maximum is 4096 bytes: 3000 + 2000 goes past it, while 3000 + 1000 = 4000 still fits. The
  // refused allocation must not count towards the limit.
  HANDLE heap = HeapCreate(0, 0, 4096);
  ASSERT_NE(heap, nullptr);
  void* first = HeapAlloc(heap, 0, 3000);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(HeapAlloc(heap, 0, 2000), nullptr);  // past the maximum
  EXPECT_FALSE(HeapFree(GetProcessHeap(), 0, first));  // belongs to another heap
  void* second = HeapAlloc(heap, 0, 1000);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(HeapDestroy(heap));  // frees both (the leak checker would say otherwise)
  EXPECT_EQ(HeapAlloc(heap, 0, 1), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(HeapDestroy(GetProcessHeap()));
}

TEST(GlobalMemory, MoveableBlocksLockToTheirAddress) {
  // GHND asks for a moveable, zero-filled block, whose handle is not its address; GlobalLock gives
  // the address.
  HGLOBAL moveable = GlobalAlloc(GHND, 64);
  ASSERT_NE(moveable, nullptr);
  EXPECT_EQ(GlobalSize(moveable), 64u);
  void* first = GlobalLock(moveable);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, moveable);
  EXPECT_TRUE(AllZero(first, 64));
  // Locks are counted, so this second one needs its own GlobalUnlock.
  EXPECT_EQ(GlobalLock(moveable), first);
  EXPECT_TRUE(GlobalUnlock(moveable));  // still locked once
  // GlobalUnlock returns FALSE both on the last unlock and on failure, and only the last error
  // tells them apart. Setting another code first proves that the call itself stores NO_ERROR.
  SetLastError(ERROR_INVALID_DATA);
  EXPECT_FALSE(GlobalUnlock(moveable));  // now unlocked
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_FALSE(GlobalUnlock(moveable));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  EXPECT_EQ(GlobalReAlloc(moveable, 128, GMEM_ZEROINIT), moveable);
  EXPECT_EQ(GlobalSize(moveable), 128u);
  // GlobalFree returns null on success and the handle itself on failure.
  EXPECT_EQ(GlobalFree(moveable), nullptr);
  EXPECT_EQ(GlobalSize(moveable), 0u);
  EXPECT_EQ(GlobalFree(moveable), moveable);  // not a block any more
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  HLOCAL fixed = LocalAlloc(LPTR, 16);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(LocalLock(fixed), fixed);  // a fixed block's handle is its address
  EXPECT_TRUE(AllZero(fixed, 16));
  EXPECT_EQ(LocalFree(fixed), nullptr);
}

}  // namespace
