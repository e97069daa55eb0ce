#include "common/media_pins.h"

#include <gtest/gtest.h>

#include "lumora/media_types.h"

TEST(RtpPacketPin, MediaTypePositions) {
  CCritSec lock;
  struct Case {
    int position;
    HRESULT result;
    const GUID* major;
    const GUID* subtype;
  } cases[] = {
      {-1, E_INVALIDARG, nullptr, nullptr},
      {0, S_OK, &MEDIATYPE_Stream, &MEDIASUBTYPE_RtpPacket},
      {1, S_OK, &MEDIATYPE_Audio, &MEDIASUBTYPE_PCM},
      {2, S_OK, &MEDIATYPE_Video, &MEDIASUBTYPE_RtpVideoPacket},
      {3, E_INVALIDARG, nullptr, nullptr},
      {4, VFW_S_NO_MORE_ITEMS, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    CMediaType type;
    EXPECT_EQ(GetRtpPacketMediaType(&lock, c.position, &type), c.result) << c.position;
    if (c.major) {
      EXPECT_EQ(*type.Type(), *c.major) << c.position;
      EXPECT_EQ(*type.Subtype(), *c.subtype) << c.position;
    }
  }
  CMediaType pcm;
  GetRtpPacketMediaType(&lock, 1, &pcm);
  ASSERT_EQ(*pcm.FormatType(), FORMAT_WaveFormatEx);
  ASSERT_EQ(pcm.FormatLength(), sizeof(WAVEFORMATEX));
  const WAVEFORMATEX* wave = reinterpret_cast<const WAVEFORMATEX*>(pcm.Format());
  EXPECT_EQ(wave->wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(wave->nChannels, 1);
  EXPECT_EQ(wave->nSamplesPerSec, 8000u);
  EXPECT_EQ(wave->nAvgBytesPerSec, 8000u);
  EXPECT_EQ(wave->nBlockAlign, 1);
  EXPECT_EQ(wave->wBitsPerSample, 8);
  EXPECT_EQ(wave->cbSize, 0);
}

namespace {

// An allocator that grants at most `limit` bytes per buffer.
class LimitedAllocator : public CMemAllocator {
 public:
  LimitedAllocator(LONG limit, HRESULT* phr) : CMemAllocator(NAME("limited"), nullptr, phr), limit_(limit) {}
  STDMETHODIMP SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override {
    ALLOCATOR_PROPERTIES limited = *request;
    if (limited.cbBuffer > limit_) limited.cbBuffer = limit_;
    return CMemAllocator::SetProperties(&limited, actual);
  }

 private:
  LONG limit_;
};

}  // namespace

TEST(RtpPacketPin, BufferNegotiationNeedsTwoMegabyteBuffers) {
  CCritSec lock;
  for (LONG limit : {0x200000, 0x100000}) {
    HRESULT hr = S_OK;
    LimitedAllocator* allocator = new LimitedAllocator(limit, &hr);
    allocator->AddRef();
    ALLOCATOR_PROPERTIES request = {};
    EXPECT_EQ(DecideRtpPacketBufferSize(&lock, allocator, &request), limit == 0x200000 ? S_OK : E_FAIL);
    EXPECT_EQ(request.cBuffers, 2);
    allocator->Release();
  }
}

TEST(RtpPacketPin, GuidComparisonNeedsAllSixteenBytes) {
  GUID changed = MEDIASUBTYPE_RtpPacket;
  EXPECT_TRUE(IsSameGuid(changed, MEDIASUBTYPE_RtpPacket));
  changed.Data4[7] ^= 1;
  EXPECT_FALSE(IsSameGuid(changed, MEDIASUBTYPE_RtpPacket));
}
