// CMemAllocator: properties and their rounding, commit and decommit, GetBuffer blocking for
// a free sample and failing once decommitted, samples returning on their last Release.
#include <gtest/gtest.h>

#include "support/com_ptr.h"

#include <streams.h>

#include <atomic>
#include <thread>

namespace lumora::test {
namespace {

ComPtr<IMemAllocator> NewAllocator() {
  ComPtr<IMemAllocator> allocator;
  EXPECT_EQ(S_OK, CreateMemoryAllocator(allocator.Out()));
  return allocator;
}

// A new allocator of `buffers` 64-byte buffers, committed: what most tests start from.
void CommitNew(ComPtr<IMemAllocator>& allocator, LONG buffers) {
  allocator = NewAllocator();
  ALLOCATOR_PROPERTIES request{buffers, 64, 1, 0}, actual{};
  ASSERT_EQ(S_OK, allocator->SetProperties(&request, &actual));
  ASSERT_EQ(S_OK, allocator->Commit());
}

struct PropertiesCase {
  ALLOCATOR_PROPERTIES request;
  HRESULT result;
  ALLOCATOR_PROPERTIES actual;
};

class AllocatorPropertiesTest : public ::testing::TestWithParam<PropertiesCase> {};

TEST_P(AllocatorPropertiesTest, GrantsTheRequestRoundedToTheAlignment) {
  const PropertiesCase& c = GetParam();
  ComPtr<IMemAllocator> allocator = NewAllocator();
  ALLOCATOR_PROPERTIES request = c.request;
  ALLOCATOR_PROPERTIES actual{};
  ASSERT_EQ(c.result, allocator->SetProperties(&request, &actual));
  if (FAILED(c.result)) return;
  EXPECT_EQ(c.actual.cBuffers, actual.cBuffers);
  EXPECT_EQ(c.actual.cbBuffer, actual.cbBuffer);
  EXPECT_EQ(c.actual.cbAlign, actual.cbAlign);
  EXPECT_EQ(c.actual.cbPrefix, actual.cbPrefix);
  ALLOCATOR_PROPERTIES read{};
  ASSERT_EQ(S_OK, allocator->GetProperties(&read));
  EXPECT_EQ(actual.cbBuffer, read.cbBuffer);
  EXPECT_EQ(actual.cBuffers, read.cBuffers);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AllocatorPropertiesTest,
    ::testing::Values(PropertiesCase{{2, 100, 1, 0}, S_OK, {2, 100, 1, 0}},
                      PropertiesCase{{3, 100, 16, 0}, S_OK, {3, 112, 16, 0}},
                      PropertiesCase{{1, 100, 64, 10}, S_OK, {1, 118, 64, 10}},
                      PropertiesCase{{5, 4096, 4096, 0}, S_OK, {5, 4096, 4096, 0}},
                      PropertiesCase{{2, 100, 3, 0}, VFW_E_BADALIGN, {}},
                      PropertiesCase{{2, 100, 12, 0}, VFW_E_BADALIGN, {}},
                      PropertiesCase{{2, -1, 1, 0}, E_INVALIDARG, {}}));

TEST(AllocatorTest, CommitWithoutPropertiesFailsWithSizeNotSet) {
  ComPtr<IMemAllocator> allocator = NewAllocator();
  EXPECT_EQ(VFW_E_SIZENOTSET, allocator->Commit());
}

TEST(AllocatorTest, GetBufferNeedsACommit) {
  ComPtr<IMemAllocator> allocator = NewAllocator();
  ALLOCATOR_PROPERTIES request{1, 64, 1, 0}, actual{};
  ASSERT_EQ(S_OK, allocator->SetProperties(&request, &actual));
  IMediaSample* sample = nullptr;
  EXPECT_EQ(VFW_E_NOT_COMMITTED, allocator->GetBuffer(&sample, nullptr, nullptr, 0));
  EXPECT_EQ(nullptr, sample);
}

TEST(AllocatorTest, BuffersAreAlignedPastThePrefixAndAsLargeAsGranted) {
  ComPtr<IMemAllocator> allocator = NewAllocator();
  ALLOCATOR_PROPERTIES request{3, 100, 64, 8}, actual{};
  ASSERT_EQ(S_OK, allocator->SetProperties(&request, &actual));
  ASSERT_EQ(S_OK, allocator->Commit());
  IMediaSample* samples[3] = {};
  for (IMediaSample*& s : samples) {
    ASSERT_EQ(S_OK, allocator->GetBuffer(&s, nullptr, nullptr, 0));
    BYTE* p = nullptr;
    s->GetPointer(&p);
    EXPECT_EQ(0u, (reinterpret_cast<uintptr_t>(p) - 8) % 64);
    EXPECT_EQ(actual.cbBuffer, s->GetSize());
  }
  for (IMediaSample* s : samples) s->Release();
  EXPECT_EQ(S_OK, allocator->Decommit());
}

TEST(AllocatorTest, PropertiesCannotChangeWhileCommittedOrWithSamplesOut) {
  ComPtr<IMemAllocator> allocator = NewAllocator();
  ALLOCATOR_PROPERTIES request{1, 64, 1, 0}, actual{};
  ASSERT_EQ(S_OK, allocator->SetProperties(&request, &actual));
  ASSERT_EQ(S_OK, allocator->Commit());
  EXPECT_EQ(VFW_E_ALREADY_COMMITTED, allocator->SetProperties(&request, &actual));
  IMediaSample* sample = nullptr;
  ASSERT_EQ(S_OK, allocator->GetBuffer(&sample, nullptr, nullptr, 0));
  ASSERT_EQ(S_OK, allocator->Decommit());
  EXPECT_EQ(VFW_E_BUFFERS_OUTSTANDING, allocator->SetProperties(&request, &actual));
  sample->Release();
  EXPECT_EQ(S_OK, allocator->SetProperties(&request, &actual));
}

TEST(AllocatorTest, NoWaitGetBufferTimesOutWhenAllSamplesAreOut) {
  ComPtr<IMemAllocator> allocator;
  ASSERT_NO_FATAL_FAILURE(CommitNew(allocator, 1));
  IMediaSample* first = nullptr;
  IMediaSample* second = nullptr;
  ASSERT_EQ(S_OK, allocator->GetBuffer(&first, nullptr, nullptr, 0));
  EXPECT_EQ(VFW_E_TIMEOUT, allocator->GetBuffer(&second, nullptr, nullptr, AM_GBF_NOWAIT));
  first->Release();
  EXPECT_EQ(S_OK, allocator->GetBuffer(&second, nullptr, nullptr, AM_GBF_NOWAIT));
  second->Release();
}

TEST(AllocatorTest, ASampleReturnsOnItsLastReleaseWithItsStateCleared) {
  ComPtr<IMemAllocator> allocator;
  ASSERT_NO_FATAL_FAILURE(CommitNew(allocator, 1));
  IMediaSample* sample = nullptr;
  ASSERT_EQ(S_OK, allocator->GetBuffer(&sample, nullptr, nullptr, 0));
  REFERENCE_TIME start = 10, stop = 20;
  sample->SetTime(&start, &stop);
  sample->SetSyncPoint(TRUE);
  sample->AddRef();
  sample->Release();  // still held once: not back yet
  IMediaSample* other = nullptr;
  EXPECT_EQ(VFW_E_TIMEOUT, allocator->GetBuffer(&other, nullptr, nullptr, AM_GBF_NOWAIT));
  sample->Release();
  ASSERT_EQ(S_OK, allocator->GetBuffer(&other, nullptr, nullptr, AM_GBF_NOWAIT));
  EXPECT_EQ(sample, other);
  EXPECT_EQ(S_FALSE, other->IsSyncPoint());
  EXPECT_EQ(VFW_E_SAMPLE_TIME_NOT_SET, other->GetTime(&start, &stop));
  other->Release();
}

TEST(AllocatorTest, GetBufferBlocksForAFreeSample) {
  ComPtr<IMemAllocator> allocator;
  ASSERT_NO_FATAL_FAILURE(CommitNew(allocator, 1));
  IMediaSample* held = nullptr;
  ASSERT_EQ(S_OK, allocator->GetBuffer(&held, nullptr, nullptr, 0));
  std::atomic<bool> got{false};
  std::atomic<HRESULT> result{E_FAIL};
  std::thread waiter([&] {
    IMediaSample* sample = nullptr;
    result = allocator->GetBuffer(&sample, nullptr, nullptr, 0);
    got = true;
    if (sample != nullptr) sample->Release();
  });
  Sleep(50);
  EXPECT_FALSE(got.load());
  held->Release();
  waiter.join();
  EXPECT_EQ(S_OK, result.load());
}

TEST(AllocatorTest, DecommitReleasesABlockedGetBufferWithNotCommitted) {
  ComPtr<IMemAllocator> allocator;
  ASSERT_NO_FATAL_FAILURE(CommitNew(allocator, 1));
  IMediaSample* held = nullptr;
  ASSERT_EQ(S_OK, allocator->GetBuffer(&held, nullptr, nullptr, 0));
  std::atomic<HRESULT> result{S_OK};
  std::atomic<bool> done{false};
  std::thread waiter([&] {
    IMediaSample* sample = nullptr;
    result = allocator->GetBuffer(&sample, nullptr, nullptr, 0);
    done = true;
  });
  Sleep(50);
  EXPECT_FALSE(done.load());
  ASSERT_EQ(S_OK, allocator->Decommit());
  waiter.join();
  EXPECT_EQ(VFW_E_NOT_COMMITTED, result.load());
  held->Release();
}

TEST(AllocatorTest, ASampleOutlivesTheLastReferenceToItsAllocator) {
  ComPtr<IMemAllocator> allocator;
  ASSERT_NO_FATAL_FAILURE(CommitNew(allocator, 1));
  IMediaSample* sample = nullptr;
  ASSERT_EQ(S_OK, allocator->GetBuffer(&sample, nullptr, nullptr, 0));
  allocator->Decommit();
  allocator.Reset();
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  data[63] = 1;  // still valid memory (ASan would object otherwise)
  sample->Release();  // frees the allocator
}

TEST(AllocatorTest, RecommitWhileSamplesAreOutKeepsThem) {
  ComPtr<IMemAllocator> allocator;
  ASSERT_NO_FATAL_FAILURE(CommitNew(allocator, 2));
  IMediaSample* out = nullptr;
  ASSERT_EQ(S_OK, allocator->GetBuffer(&out, nullptr, nullptr, 0));
  ASSERT_EQ(S_OK, allocator->Decommit());
  ASSERT_EQ(S_OK, allocator->Commit());
  out->Release();
  IMediaSample* a = nullptr;
  IMediaSample* b = nullptr;
  EXPECT_EQ(S_OK, allocator->GetBuffer(&a, nullptr, nullptr, AM_GBF_NOWAIT));
  EXPECT_EQ(S_OK, allocator->GetBuffer(&b, nullptr, nullptr, AM_GBF_NOWAIT));
  a->Release();
  b->Release();
}

}  // namespace
}  // namespace lumora::test
