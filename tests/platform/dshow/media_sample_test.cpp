// CMediaSample: times, flags, media times and an attached type, through IMediaSample and
// through IMediaSample2's property block.
#include <gtest/gtest.h>

#include "support/com_ptr.h"
#include "support/test_media.h"

#include <streams.h>

namespace lumora::test {
namespace {

class MediaSampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(S_OK, CreateMemoryAllocator(allocator_.Out()));
    ALLOCATOR_PROPERTIES request{1, 64, 1, 0}, actual{};
    ASSERT_EQ(S_OK, allocator_->SetProperties(&request, &actual));
    ASSERT_EQ(S_OK, allocator_->Commit());
    ASSERT_EQ(S_OK, allocator_->GetBuffer(sample_.Out(), nullptr, nullptr, 0));
  }
  void TearDown() override {
    sample_.Reset();
    allocator_->Decommit();
  }
  ComPtr<IMemAllocator> allocator_;
  ComPtr<IMediaSample> sample_;
};

TEST_F(MediaSampleTest, TimesWithAndWithoutAStop) {
  REFERENCE_TIME start = 0, stop = 0;
  EXPECT_EQ(VFW_E_SAMPLE_TIME_NOT_SET, sample_->GetTime(&start, &stop));
  REFERENCE_TIME s = 100;
  ASSERT_EQ(S_OK, sample_->SetTime(&s, nullptr));
  EXPECT_EQ(VFW_S_NO_STOP_TIME, sample_->GetTime(&start, &stop));
  EXPECT_EQ(100, start);
  EXPECT_EQ(101, stop);
  REFERENCE_TIME e = 250;
  ASSERT_EQ(S_OK, sample_->SetTime(&s, &e));
  EXPECT_EQ(S_OK, sample_->GetTime(&start, &stop));
  EXPECT_EQ(250, stop);
  ASSERT_EQ(S_OK, sample_->SetTime(nullptr, nullptr));
  EXPECT_EQ(VFW_E_SAMPLE_TIME_NOT_SET, sample_->GetTime(&start, &stop));
}

TEST_F(MediaSampleTest, MediaTimes) {
  LONGLONG a = 0, b = 0;
  EXPECT_EQ(VFW_E_MEDIA_TIME_NOT_SET, sample_->GetMediaTime(&a, &b));
  LONGLONG s = 7, e = 9;
  ASSERT_EQ(S_OK, sample_->SetMediaTime(&s, &e));
  ASSERT_EQ(S_OK, sample_->GetMediaTime(&a, &b));
  EXPECT_EQ(7, a);
  EXPECT_EQ(9, b);
}

TEST_F(MediaSampleTest, ActualLengthIsBoundedByTheBuffer) {
  EXPECT_EQ(S_OK, sample_->SetActualDataLength(64));
  EXPECT_EQ(VFW_E_BUFFER_OVERFLOW, sample_->SetActualDataLength(65));
  EXPECT_EQ(VFW_E_BUFFER_OVERFLOW, sample_->SetActualDataLength(-1));
  EXPECT_EQ(64, sample_->GetActualDataLength());
}

TEST_F(MediaSampleTest, AttachedTypeIsCopiedOutAndCleared) {
  AM_MEDIA_TYPE* got = nullptr;
  EXPECT_EQ(S_FALSE, sample_->GetMediaType(&got));
  EXPECT_EQ(nullptr, got);
  CMediaType mt;
  MakeVideoType(&mt, MEDIASUBTYPE_RGB32);
  ASSERT_EQ(S_OK, sample_->SetMediaType(&mt));
  ASSERT_EQ(S_OK, sample_->GetMediaType(&got));
  EXPECT_TRUE(*reinterpret_cast<CMediaType*>(got) == mt);
  DeleteMediaType(got);
  ASSERT_EQ(S_OK, sample_->SetMediaType(nullptr));
  EXPECT_EQ(S_FALSE, sample_->GetMediaType(&got));
}

TEST_F(MediaSampleTest, PropertiesMirrorTheSample) {
  ComPtr<IMediaSample2> sample2;
  ASSERT_EQ(S_OK, sample_->QueryInterface(IID_IMediaSample2, sample2.OutVoid()));
  REFERENCE_TIME s = 5, e = 6;
  sample_->SetTime(&s, &e);
  sample_->SetSyncPoint(TRUE);
  sample_->SetPreroll(TRUE);
  sample_->SetActualDataLength(10);
  AM_SAMPLE2_PROPERTIES props{};
  ASSERT_EQ(S_OK, sample2->GetProperties(sizeof(props), reinterpret_cast<BYTE*>(&props)));
  EXPECT_EQ(sizeof(props), props.cbData);
  EXPECT_EQ(static_cast<DWORD>(AM_SAMPLE_SPLICEPOINT | AM_SAMPLE_PREROLL | AM_SAMPLE_TIMEVALID | AM_SAMPLE_STOPVALID),
            props.dwSampleFlags);
  EXPECT_EQ(10, props.lActual);
  EXPECT_EQ(5, props.tStart);
  EXPECT_EQ(6, props.tStop);
  EXPECT_EQ(64, props.cbBuffer);
  EXPECT_EQ(static_cast<DWORD>(AM_STREAM_MEDIA), props.dwStreamId);
}

TEST_F(MediaSampleTest, SetPropertiesSetsFlagsAndTimesAndRejectsUnknownFlags) {
  ComPtr<IMediaSample2> sample2;
  ASSERT_EQ(S_OK, sample_->QueryInterface(IID_IMediaSample2, sample2.OutVoid()));
  AM_SAMPLE2_PROPERTIES props{};
  props.cbData = offsetof(AM_SAMPLE2_PROPERTIES, dwStreamId);
  props.dwSampleFlags = AM_SAMPLE_DATADISCONTINUITY | AM_SAMPLE_TIMEVALID | AM_SAMPLE_STOPVALID;
  props.lActual = 3;
  props.tStart = 40;
  props.tStop = 80;
  ASSERT_EQ(S_OK, sample2->SetProperties(props.cbData, reinterpret_cast<BYTE*>(&props)));
  EXPECT_EQ(S_OK, sample_->IsDiscontinuity());
  EXPECT_EQ(S_FALSE, sample_->IsSyncPoint());
  EXPECT_EQ(3, sample_->GetActualDataLength());
  REFERENCE_TIME a = 0, b = 0;
  EXPECT_EQ(S_OK, sample_->GetTime(&a, &b));
  EXPECT_EQ(40, a);
  EXPECT_EQ(80, b);
  props.dwSampleFlags = 0x10000;
  EXPECT_EQ(E_INVALIDARG, sample2->SetProperties(props.cbData, reinterpret_cast<BYTE*>(&props)));
}

}  // namespace
}  // namespace lumora::test
