// The system clock (CLSID_SystemClock): a time that never goes back, one-shot advises that
// set an event and periodic advises that release a semaphore.
#include <gtest/gtest.h>

#include "support/com_ptr.h"

#include <streams.h>

namespace lumora::test {
namespace {

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_SystemClock, nullptr, CLSCTX_INPROC_SERVER, IID_IReferenceClock,
                                     clock_.OutVoid()));
  }
  REFERENCE_TIME Now() {
    REFERENCE_TIME t = 0;
    clock_->GetTime(&t);
    return t;
  }
  ComPtr<IReferenceClock> clock_;
};

TEST_F(ClockTest, TimeNeverGoesBack) {
  REFERENCE_TIME previous = Now();
  for (int i = 0; i < 1000; ++i) {
    const REFERENCE_TIME t = Now();
    ASSERT_GE(t, previous);
    previous = t;
  }
  Sleep(20);
  EXPECT_GE(Now() - previous, 10 * 10000);
}

TEST_F(ClockTest, AdviseTimeSetsTheEventWhenTheTimeComes) {
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DWORD_PTR cookie = 0;
  const REFERENCE_TIME base = Now();
  ASSERT_EQ(S_OK, clock_->AdviseTime(base, 200000, reinterpret_cast<HEVENT>(event), &cookie));
  EXPECT_NE(0u, cookie);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 10000));
  EXPECT_GE(Now(), base + 200000);
  CloseHandle(event);
}

TEST_F(ClockTest, UnadvisedTimesNeverFire) {
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DWORD_PTR cookie = 0;
  ASSERT_EQ(S_OK, clock_->AdviseTime(Now(), 10 * 1000 * 10000, reinterpret_cast<HEVENT>(event), &cookie));
  EXPECT_EQ(S_OK, clock_->Unadvise(cookie));
  EXPECT_EQ(S_FALSE, clock_->Unadvise(cookie));
  // A second advise that does fire shows the clock still serves the others.
  HANDLE other = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_EQ(S_OK, clock_->AdviseTime(Now(), 100000, reinterpret_cast<HEVENT>(other), &cookie));
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(other, 10000));
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(event, 0));
  CloseHandle(other);
  CloseHandle(event);
}

TEST_F(ClockTest, AdvisePeriodicReleasesTheSemaphoreEachPeriod) {
  HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 100, nullptr);
  DWORD_PTR cookie = 0;
  ASSERT_EQ(S_OK, clock_->AdvisePeriodic(Now() + 10000, 100000, reinterpret_cast<HSEMAPHORE>(semaphore), &cookie));
  for (int i = 0; i < 3; ++i) ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(semaphore, 10000));
  EXPECT_EQ(S_OK, clock_->Unadvise(cookie));
  CloseHandle(semaphore);
}

TEST_F(ClockTest, InvalidAdvisesAreRefused) {
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DWORD_PTR cookie = 0;
  EXPECT_EQ(E_INVALIDARG, clock_->AdviseTime(0, 0, reinterpret_cast<HEVENT>(event), &cookie));
  EXPECT_EQ(E_INVALIDARG, clock_->AdviseTime(Now(), -1, reinterpret_cast<HEVENT>(event), &cookie));
  EXPECT_EQ(E_INVALIDARG, clock_->AdviseTime(Now(), 10, 0, &cookie));
  EXPECT_EQ(E_INVALIDARG, clock_->AdvisePeriodic(Now(), 0, reinterpret_cast<HSEMAPHORE>(event), &cookie));
  EXPECT_EQ(E_POINTER, clock_->AdviseTime(Now(), 10, reinterpret_cast<HEVENT>(event), nullptr));
  CloseHandle(event);
}

TEST_F(ClockTest, TheSystemClockIsPersistableAndAdjustable) {
  ComPtr<IPersist> persist;
  ASSERT_EQ(S_OK, clock_->QueryInterface(IID_IPersist, persist.OutVoid()));
  CLSID clsid = GUID_NULL;
  ASSERT_EQ(S_OK, persist->GetClassID(&clsid));
  EXPECT_EQ(CLSID_SystemClock, clsid);
  ComPtr<IAMClockAdjust> adjust;
  ASSERT_EQ(S_OK, clock_->QueryInterface(IID_IAMClockAdjust, adjust.OutVoid()));
  const REFERENCE_TIME before = Now();
  ASSERT_EQ(S_OK, adjust->SetClockDelta(10 * UNITS));
  EXPECT_GE(Now() - before, 10 * UNITS);
}

TEST_F(ClockTest, StreamTimeIsClockTimeLessTheRunStart) {
  class Bare : public CBaseFilter {
   public:
    Bare() : CBaseFilter(NAME("bare"), nullptr, &lock, GUID_NULL) {}
    int GetPinCount() override { return 0; }
    CBasePin* GetPin(int) override { return nullptr; }
    CCritSec lock;
  };
  Bare* filter = new Bare();
  filter->AddRef();
  CRefTime stream;
  EXPECT_EQ(VFW_E_NO_CLOCK, filter->StreamTime(stream));
  ASSERT_EQ(S_OK, filter->SetSyncSource(clock_.Get()));
  const REFERENCE_TIME start = Now();
  ASSERT_EQ(S_OK, filter->Run(start));
  ASSERT_EQ(S_OK, filter->StreamTime(stream));
  EXPECT_GE(stream.GetUnits(), 0);
  EXPECT_LT(stream.GetUnits(), 60 * static_cast<REFERENCE_TIME>(UNITS));
  IReferenceClock* got = nullptr;
  ASSERT_EQ(S_OK, filter->GetSyncSource(&got));
  EXPECT_EQ(clock_.Get(), got);
  got->Release();
  filter->Stop();
  filter->Release();
}

}  // namespace
}  // namespace lumora::test
