// The G.726 handlers as filters: their output types in order (the first follows the bit
// rate), the settings' bounds, and the marks of the 16-channel format.
#include <gtest/gtest.h>

#include <mmreg.h>

#include "lumora/g726_rtp_rph.h"
#include "lumora/media_types.h"
#include "module/class_factories.h"
#include "rtp/handlers/g726/g726_rph_filter.h"

namespace rphtest {
namespace {

// The byte rate is the bit rate in kbit/s times 1000 over 8, and the sample size is that rate
// spread over 8000 samples a second: 24 gives 3000 bytes a second and 24000 / 8000 = 3 bits. The
// row for 2048 breaks this arithmetic on purpose: it must give the same type as 32, with 4000
// bytes and 4 bits.
TEST(G726MediaTypes, TheFirstTypeFollowsTheBitRate) {
  struct RateCase {
    LONG kbps;
    DWORD bytesPerSecond;
    WORD bits;
  };
  for (const RateCase& c : {RateCase{16, 2000, 2}, RateCase{24, 3000, 3}, RateCase{32, 4000, 4},
                            RateCase{40, 5000, 5}, RateCase{2048, 4000, 4}}) {
    CMediaType type;
    ASSERT_EQ(S_OK, GetG726RphMediaType(0, c.kbps, &type));
    const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(type.Format());
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(*type.Type(), MEDIATYPE_Audio);
    EXPECT_EQ(*type.FormatType(), FORMAT_WaveFormatEx);
    EXPECT_EQ(type.Subtype()->Data1, 0x45u);
    EXPECT_EQ(wave->wFormatTag, 0x45);
    EXPECT_EQ(wave->nChannels, 1);
    EXPECT_EQ(wave->nSamplesPerSec, 8000u);
    EXPECT_EQ(wave->nAvgBytesPerSec, c.bytesPerSecond);
    EXPECT_EQ(wave->wBitsPerSample, c.bits);
    EXPECT_EQ(wave->cbSize, 0);
    EXPECT_TRUE(type.IsTemporalCompressed());
  }
}

// The index runs 0, 1, 2 and then ends. VFW_S_NO_MORE_ITEMS is a success code, so a caller that
// tests the result with SUCCEEDED would run past the end; a negative index is a real failure.
TEST(G726MediaTypes, PcmThenTheSixteenChannelTypeThenNoMore) {
  CMediaType pcm;
  ASSERT_EQ(S_OK, GetG726RphMediaType(1, 32, &pcm));
  const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(pcm.Format());
  EXPECT_EQ(wave->wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(wave->nAvgBytesPerSec, 8000u);
  EXPECT_EQ(wave->wBitsPerSample, 8);
  EXPECT_FALSE(pcm.IsTemporalCompressed());
  EXPECT_EQ(*pcm.Subtype(), GUID_NULL);
  CMediaType channels;
  ASSERT_EQ(S_OK, GetG726RphMediaType(2, 32, &channels));
  wave = reinterpret_cast<const WAVEFORMATEX*>(channels.Format());
  EXPECT_EQ(*channels.Subtype(), MEDIASUBTYPE_RphAudio);
  EXPECT_EQ(wave->wFormatTag, 0x47);
  EXPECT_EQ(wave->nChannels, 16);
  EXPECT_EQ(wave->nSamplesPerSec, 16000u);
  EXPECT_EQ(wave->nAvgBytesPerSec, 256000u);
  EXPECT_EQ(wave->nBlockAlign, 4);
  CMediaType none;
  EXPECT_EQ(VFW_S_NO_MORE_ITEMS, GetG726RphMediaType(3, 32, &none));
  EXPECT_EQ(E_INVALIDARG, GetG726RphMediaType(-1, 32, &none));
}

// The object is made by the factory function directly, and the settings interface is queried from
// it, so no registration is needed.
class G726Settings : public testing::Test {
 protected:
  void SetUp() override {
    HRESULT hr = E_FAIL;
    object_ = CreateG726RtpRphFilter(nullptr, &hr);
    ASSERT_EQ(hr, S_OK);
    // A CUnknown starts with a count of zero. This reference belongs to the test and keeps the
    // object alive until TearDown, whatever the interface pointers do.
    object_->NonDelegatingAddRef();
    object_->NonDelegatingQueryInterface(IID_IG726RTPRPH, reinterpret_cast<void**>(&settings_));
  }
  void TearDown() override {
    if (settings_ != nullptr) settings_->Release();
    object_->NonDelegatingRelease();
  }
  CUnknown* object_ = nullptr;
  IG726RTPRPH* settings_ = nullptr;
};

TEST_F(G726Settings, SettersRefuseWhatLiesOutsideTheirBounds) {
  struct BoundCase {
    // The pointers are to members of the base interface, and are called through the derived
    // IG726RTPRPH pointer, so one table can hold all setters.
    HRESULT (STDMETHODCALLTYPE IG726RphSettings::*put)(LONG);
    LONG value;
    HRESULT expected;
  };
  // The rows run in order on one object, so accepted values stay in force for the later rows. An
  // upper limit of 4 lies below the lower mark of 5 that a fresh handler has, and 501 is one past
  // the highest mark the tests put.
  const BoundCase cases[] = {
      {&IG726RphSettings::put_PayloadType, 95, E_FAIL},      {&IG726RphSettings::put_PayloadType, 127, S_OK},
      {&IG726RphSettings::put_BitRate, 20, E_FAIL},          {&IG726RphSettings::put_BitRate, 2048, S_OK},
      {&IG726RphSettings::put_PacketInterval, -1, E_FAIL},   {&IG726RphSettings::put_PacketInterval, 0, S_OK},
      {&IG726RphSettings::put_QueueLowerLimit, 600, E_FAIL}, {&IG726RphSettings::put_QueueUpperLimit, 4, E_FAIL},
      {&IG726RphSettings::put_QueueUpperLimit, 501, E_FAIL}, {&IG726RphSettings::put_StatisticsWindows, 61, E_FAIL},
      {&IG726RphSettings::put_EventMode, 2, E_FAIL},         {&IG726RphSettings::put_DataBlockCallback, 2, E_FAIL},
      {&IG726RphSettings::put_TimeFromExtension, 2, E_FAIL}, {&IG726RphSettings::put_Reorder, 7, S_OK},
  };
  for (const BoundCase& c : cases) EXPECT_EQ((settings_->*c.put)(c.value), c.expected) << c.value;
  // The value read is the 7 from the table's last row. Starting at -1 tells a getter that wrote
  // nothing from one that gave 0.
  LONG reorder = -1;
  settings_->get_Reorder(&reorder);
  EXPECT_EQ(reorder, 1) << "stored as a flag";
  LONG option = -1;
  settings_->put_AudioOptionB(5);
  settings_->get_AudioOptionB(&option);
  EXPECT_EQ(option, 1);
}

// With payload type 100 the put of 50 succeeds and yet 1000 is read back, so S_OK does not prove
// that the value took effect. Under type 97 the same put gives 50.
TEST_F(G726Settings, TheSixteenChannelFormatHasAnUpperMarkOf1000) {
  ASSERT_EQ(S_OK, settings_->put_PayloadType(100));
  ASSERT_EQ(S_OK, settings_->put_QueueUpperLimit(50));
  LONG mark = 0;
  settings_->get_QueueUpperLimit(&mark);
  EXPECT_EQ(mark, 1000);
  ASSERT_EQ(S_OK, settings_->put_PayloadType(97));
  ASSERT_EQ(S_OK, settings_->put_QueueUpperLimit(50));
  settings_->get_QueueUpperLimit(&mark);
  EXPECT_EQ(mark, 50);
}

}  // namespace
}  // namespace rphtest
