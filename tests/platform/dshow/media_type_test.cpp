// CMediaType and the media-type helpers: copies own their format blocks and pUnk
// references, equality compares the format bytes, partial types match as wildcards.
#include <gtest/gtest.h>

#include "support/test_media.h"

#include <streams.h>

namespace lumora::test {
namespace {

// Counts references so that pUnk handling can be seen.
class CountedUnknown : public IUnknown {
 public:
  // Refuses every interface, so the object is reached only through the pUnk pointer set in the
  // test.
  STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  // Only counts down and never deletes, because the object lives on the test's stack; its starting
  // count of 1 stands for the test itself.
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  ULONG refs = 1;
};

TEST(MediaTypeTest, CopiesAreEqualAndIndependent) {
  CMediaType a;
  MakeVideoType(&a, MEDIASUBTYPE_RGB24);
  CMediaType b(a);
  EXPECT_TRUE(a == b);
  EXPECT_NE(a.Format(), b.Format());
  // Writes through the copy's block alone. A shared block would change both types and leave them
  // equal.
  reinterpret_cast<VIDEOINFOHEADER*>(b.Format())->bmiHeader.biWidth = 99;
  EXPECT_TRUE(a != b);
}

TEST(MediaTypeTest, EqualityLooksAtTypesAndFormatBytes) {
  CMediaType a;
  CMediaType b;
  MakeVideoType(&a, MEDIASUBTYPE_RGB24);
  MakeVideoType(&b, MEDIASUBTYPE_RGB32);
  EXPECT_FALSE(a == b);
  // Major type and subtype agree again here, so only the wider format block can make the types
  // differ.
  MakeVideoType(&b, MEDIASUBTYPE_RGB24, kFrameWidth * 2);
  EXPECT_FALSE(a == b);
  MakeVideoType(&b, MEDIASUBTYPE_RGB24);
  EXPECT_TRUE(a == b);
}

TEST(MediaTypeTest, PartialTypesMatchAsWildcards) {
  CMediaType full;
  MakeVideoType(&full, MEDIASUBTYPE_RGB24);
  CMediaType partial;
  partial.InitMediaType();
  EXPECT_TRUE(partial.IsPartiallySpecified());
  EXPECT_TRUE(full.MatchesPartial(&partial));
  partial.SetType(&MEDIATYPE_Video);
  EXPECT_TRUE(full.MatchesPartial(&partial));
  partial.SetSubtype(&MEDIASUBTYPE_RGB32);
  EXPECT_FALSE(full.MatchesPartial(&partial));
  // The subtype is cleared first so that the audio major type alone causes the next mismatch.
  partial.SetSubtype(&MEDIASUBTYPE_NULL);
  partial.SetType(&MEDIATYPE_Audio);
  EXPECT_FALSE(full.MatchesPartial(&partial));
  EXPECT_FALSE(full.IsPartiallySpecified());
}

TEST(MediaTypeTest, CreateCopyAndDeleteHandleFormatAndUnknown) {
  CountedUnknown unk;
  CMediaType source;
  MakeVideoType(&source, MEDIASUBTYPE_RGB24);
  source.pUnk = &unk;
  // pUnk was assigned by hand, so the source's reference has to be counted by hand too. The count
  // goes from 1 to 2 here, to 3 with the copy, back to 2 when the copy is deleted and to 1 when
  // the source is freed.
  unk.AddRef();
  AM_MEDIA_TYPE* copy = CreateMediaType(&source);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(3u, unk.refs);
  EXPECT_EQ(source.cbFormat, copy->cbFormat);
  EXPECT_NE(source.pbFormat, copy->pbFormat);
  EXPECT_EQ(0, std::memcmp(source.pbFormat, copy->pbFormat, copy->cbFormat));
  DeleteMediaType(copy);
  EXPECT_EQ(2u, unk.refs);
  // Frees the contents but not the structure, which is a local. The cleared pointer and length
  // leave its destructor nothing to free a second time.
  FreeMediaType(source);
  EXPECT_EQ(1u, unk.refs);
  EXPECT_EQ(nullptr, source.pbFormat);
  EXPECT_EQ(0u, source.cbFormat);
}

TEST(MediaTypeTest, FormatBuffersKeepOrResetTheirBytes) {
  CMediaType mt;
  BYTE* p = mt.AllocFormatBuffer(4);
  ASSERT_NE(nullptr, p);
  std::memcpy(p, "abcd", 4);
  // A request for the size already held hands back the same buffer rather than a new one.
  EXPECT_EQ(p, mt.AllocFormatBuffer(4));
  // Growing from 4 to 8 bytes may move the block, so the old pointer p must not be used
  // afterwards. Only the first 4 bytes have known contents.
  BYTE* q = mt.ReallocFormatBuffer(8);
  ASSERT_NE(nullptr, q);
  EXPECT_EQ(0, std::memcmp(q, "abcd", 4));
  EXPECT_EQ(8u, mt.FormatLength());
  mt.ResetFormatBuffer();
  EXPECT_EQ(0u, mt.FormatLength());
  EXPECT_EQ(nullptr, mt.Format());
}

TEST(MediaTypeTest, SampleSizeZeroMeansVariable) {
  CMediaType mt;
  mt.SetSampleSize(0);
  EXPECT_FALSE(mt.IsFixedSize());
  EXPECT_EQ(0u, mt.GetSampleSize());
  mt.SetSampleSize(96);
  EXPECT_TRUE(mt.IsFixedSize());
  EXPECT_EQ(96u, mt.GetSampleSize());
}

struct BitmapCase {
  LONG width;
  LONG height;
  WORD bits;
  DWORD bytes;
};

class BitmapSizeTest : public ::testing::TestWithParam<BitmapCase> {};

// A row takes width times bits, rounded up to 32 bits, and the image is that many bytes times the
// height. The function and the DIBSIZE macro must agree on it.
TEST_P(BitmapSizeTest, RowsArePaddedToFourBytes) {
  const BitmapCase& c = GetParam();
  BITMAPINFOHEADER bih{};
  bih.biSize = sizeof(bih);
  bih.biWidth = c.width;
  bih.biHeight = c.height;
  bih.biBitCount = c.bits;
  EXPECT_EQ(c.bytes, GetBitmapSize(&bih));
  EXPECT_EQ(c.bytes, static_cast<DWORD>(DIBSIZE(bih)));
}

// 641 pixels of 24 bits are 15384 bits, which round up to 481 double words or 1924 bytes. Three
// pixels of 24 bits need 9 bytes and are padded to 12, the same as three of 32 bits, so both
// two-row cases give 24.
INSTANTIATE_TEST_SUITE_P(Cases, BitmapSizeTest,
                         ::testing::Values(BitmapCase{640, 480, 24, 921600}, BitmapCase{641, 1, 24, 1924},
                                           BitmapCase{3, 2, 24, 24}, BitmapCase{3, 2, 32, 24},
                                           BitmapCase{7, 1, 8, 8}, BitmapCase{1, 1, 1, 4}));

TEST(MediaTypeTest, WidthBytesRoundsBitsToDoubleWords) {
  EXPECT_EQ(4u, WIDTHBYTES(1));
  EXPECT_EQ(4u, WIDTHBYTES(32));
  // 33 bits no longer fit one double word, so the result jumps from 4 to 8 bytes.
  EXPECT_EQ(8u, WIDTHBYTES(33));
}

TEST(MediaTypeTest, HeaderReachesTheBitmapHeaderOfAVideoInfo) {
  VIDEOINFOHEADER vih{};
  EXPECT_EQ(&vih.bmiHeader, HEADER(&vih));
}

TEST(MediaTypeTest, AudioTypeCarriesTheWaveFormat) {
  WAVEFORMATEX wfx{};
  wfx.wFormatTag = WAVE_FORMAT_PCM;
  wfx.nChannels = 1;
  wfx.nSamplesPerSec = 8000;
  // Bytes per second follow from the other fields: 8000 samples of one channel at 8 bits make 8000
  // bytes.
  wfx.nAvgBytesPerSec = 8000;
  wfx.nBlockAlign = 1;
  wfx.wBitsPerSample = 8;
  CMediaType mt;
  ASSERT_EQ(S_OK, CreateAudioMediaType(&wfx, &mt, TRUE));
  EXPECT_EQ(MEDIATYPE_Audio, *mt.Type());
  EXPECT_EQ(MEDIASUBTYPE_PCM, *mt.Subtype());
  EXPECT_EQ(FORMAT_WaveFormatEx, *mt.FormatType());
  // 18 is the packed size of WAVEFORMATEX with cbSize 0, so no extra bytes follow. The assertion
  // stops the test before a shorter block is read through the cast below.
  ASSERT_EQ(18u, mt.FormatLength());
  EXPECT_EQ(8000u, reinterpret_cast<WAVEFORMATEX*>(mt.Format())->nSamplesPerSec);
}

TEST(MediaTypeTest, WaveTagSubtypesFollowTheTagPattern) {
  // The tag becomes the first field of the GUID and the remaining fields are the same for each
  // wave format.
  const GUID g726 = DEFINE_WAVEFORMATEX_GUID(0x0045);
  EXPECT_EQ(0x45u, g726.Data1);
  EXPECT_EQ(MEDIASUBTYPE_MULAW, static_cast<const GUID&>(FOURCCMap(WAVE_FORMAT_MULAW)));
  EXPECT_EQ(MEDIASUBTYPE_PCM, static_cast<const GUID&>(FOURCCMap(WAVE_FORMAT_PCM)));
}

}  // namespace
}  // namespace lumora::test
