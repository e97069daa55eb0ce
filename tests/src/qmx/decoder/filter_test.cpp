// The decoder as a filter: interfaces and pages, the media types it takes and offers, its
// buffer negotiation, the settings' bounds, and entries 5 and 6 of the module served to a
// host through the registry.
#include <gtest/gtest.h>

#include "decoder_test_support.h"
#include "lumora/class_ids.h"
#include "lumora/media_types.h"
#include "registered_module.h"

namespace qmxdectest {
namespace {

// Calls the decoder's COM interfaces and filter methods directly and compares the result codes and
// the values written back. Most tests need no running graph; only the buffer test calls Start,
// because an allocator is agreed on when pins connect. Each test gets a fresh fixture, so a
// setting changed in one does not reach the next, while inside a test the calls share one decoder
// and their order matters. The last test leaves the fixture's decoder aside and creates its own
// objects through COM.
class Filter : public DecoderGraph {};

TEST_F(Filter, AnswersItsInterfacesAndNamesItsPage) {
  IQmxDecoder* settings = nullptr;
  // A successful QueryInterface adds a reference, so each pointer obtained here is released in the
  // test.
  ASSERT_EQ(S_OK, decoder_->QueryInterface(IID_IQmxDecoder, reinterpret_cast<void**>(&settings)));
  settings->Release();
  ISpecifyPropertyPages* pages = nullptr;
  ASSERT_EQ(S_OK, decoder_->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages)));
  CAUUID list{};
  ASSERT_EQ(S_OK, pages->GetPages(&list));
  ASSERT_EQ(list.cElems, 1u);
  EXPECT_TRUE(list.pElems[0] == CLSID_QmxDecoderProperties);
  // By the COM contract the page array belongs to the caller, who frees it with the task
  // allocator.
  CoTaskMemFree(list.pElems);
  EXPECT_EQ(E_POINTER, pages->GetPages(nullptr));
  pages->Release();
  CLSID clsid{};
  decoder_->GetClassID(&clsid);
  EXPECT_TRUE(clsid == CLSID_QmxDecoder);
}

TEST_F(Filter, TakesQmxFramesAndOffersRgb24AtTheOutputSize) {
  CMediaType qmx;
  qmx.SetType(&MEDIATYPE_Video);
  qmx.SetSubtype(&MEDIASUBTYPE_QmxFrame);
  // Each refused type differs from the accepted one in a single field, jpeg in the subtype and
  // stream in the major type, so a refusal has one possible cause.
  CMediaType jpeg = qmx;
  jpeg.SetSubtype(&MEDIASUBTYPE_JpegFrame);
  CMediaType stream = qmx;
  stream.SetType(&MEDIATYPE_Stream);
  EXPECT_EQ(S_OK, decoder_->CheckInputType(&qmx));
  EXPECT_EQ(VFW_E_TYPE_NOT_ACCEPTED, decoder_->CheckInputType(&jpeg));
  EXPECT_EQ(VFW_E_TYPE_NOT_ACCEPTED, decoder_->CheckInputType(&stream));
  EXPECT_EQ(E_POINTER, decoder_->CheckInputType(nullptr));

  // The size must be set before the type is asked for. 714 is chosen because its rows need
  // padding, which the default 720 (2,160 bytes a row) would not show.
  ASSERT_EQ(S_OK, decoder_->put_OutputSize(714, 482));
  CMediaType offered;
  ASSERT_EQ(S_OK, decoder_->GetMediaType(0, &offered));
  EXPECT_EQ(E_INVALIDARG, decoder_->GetMediaType(-1, &offered));
  // The end of the list is a success code, so a caller that only tests SUCCEEDED would run past
  // it.
  EXPECT_EQ(VFW_S_NO_MORE_ITEMS, decoder_->GetMediaType(1, &offered));
  EXPECT_EQ(E_POINTER, decoder_->GetMediaType(0, nullptr));
  EXPECT_TRUE(*offered.Subtype() == MEDIASUBTYPE_RGB24);
  EXPECT_TRUE(*offered.FormatType() == FORMAT_VideoInfo);
  // Points into the format block owned by offered, so it holds only while offered keeps that
  // block.
  const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(offered.Format());
  EXPECT_EQ(info->bmiHeader.biWidth, 714);
  EXPECT_EQ(info->bmiHeader.biHeight, 482);
  EXPECT_EQ(info->bmiHeader.biBitCount, 24);
  // 714 * 3 = 2,142 bytes, rounded up to 2,144; times 482 rows gives 1,033,408.
  EXPECT_EQ(info->bmiHeader.biSizeImage, 2144u * 482u) << "rows padded to 4 bytes";
  EXPECT_EQ(offered.GetSampleSize(), 2144u * 482u);
  EXPECT_EQ(info->rcTarget.right, 714);
  EXPECT_EQ(info->rcTarget.bottom, 482);
  EXPECT_EQ(info->rcSource.right, 0);
  EXPECT_FALSE(offered.IsTemporalCompressed());

  EXPECT_EQ(S_OK, decoder_->CheckTransform(&qmx, &offered));
  // From here each variant is a copy of the accepted type with one property changed. The copy has
  // its own format block, so editing it leaves offered as it was.
  CMediaType rgb32 = offered;
  rgb32.SetSubtype(&MEDIASUBTYPE_RGB32);
  EXPECT_EQ(VFW_E_TYPE_NOT_ACCEPTED, decoder_->CheckTransform(&qmx, &rgb32));
  CMediaType bits32 = offered;
  reinterpret_cast<VIDEOINFOHEADER*>(bits32.Format())->bmiHeader.biBitCount = 32;
  EXPECT_EQ(VFW_E_TYPE_NOT_ACCEPTED, decoder_->CheckTransform(&qmx, &bits32));
  CMediaType compressed = offered;
  reinterpret_cast<VIDEOINFOHEADER*>(compressed.Format())->bmiHeader.biCompression = 1;
  EXPECT_EQ(VFW_E_TYPE_NOT_ACCEPTED, decoder_->CheckTransform(&qmx, &compressed));
  // Type and subtype are right but there is no format block, so the check has to refuse before it
  // reads a header.
  CMediaType noFormat;
  noFormat.SetType(&MEDIATYPE_Video);
  noFormat.SetSubtype(&MEDIASUBTYPE_RGB24);
  EXPECT_EQ(VFW_E_TYPE_NOT_ACCEPTED, decoder_->CheckTransform(&qmx, &noFormat));
  EXPECT_EQ(E_POINTER, decoder_->CheckTransform(&qmx, nullptr));
}

TEST_F(Filter, TakesTheUpstreamBufferCountAndTheImageSize) {
  Start();
  ALLOCATOR_PROPERTIES properties{};
  bool own = false;
  ASSERT_TRUE(sink_->NegotiatedAllocator(properties, own));
  EXPECT_EQ(properties.cBuffers, 5) << "the frame source's count";
  // The default 720 x 480 output: rows of 2,160 bytes need no padding, giving 1,036,800 bytes.
  EXPECT_EQ(properties.cbBuffer, 720 * 480 * 3);
}

TEST_F(Filter, SettingsKeepTheirBounds) {
  struct Case {
    const char* name;
    HRESULT result;
    // A plain function pointer is enough, since the lambdas capture nothing and receive the
    // decoder as an argument.
    HRESULT (*call)(IQmxDecoder*);
  } cases[] = {
      {"width 1281", E_FAIL, [](IQmxDecoder* d) { return d->put_OutputSize(1281, 480); }},
      {"height 15", E_FAIL, [](IQmxDecoder* d) { return d->put_OutputSize(720, 15); }},
      {"width 15", E_FAIL, [](IQmxDecoder* d) { return d->put_OutputSize(15, 480); }},
      {"height 961", E_FAIL, [](IQmxDecoder* d) { return d->put_OutputSize(720, 961); }},
      {"16 x 960", S_OK, [](IQmxDecoder* d) { return d->put_OutputSize(16, 960); }},
      {"1280 x 16", S_OK, [](IQmxDecoder* d) { return d->put_OutputSize(1280, 16); }},
      {"standard 2", E_FAIL, [](IQmxDecoder* d) { return d->put_VideoSize(2, 0); }},
      {"standard -1", E_FAIL, [](IQmxDecoder* d) { return d->put_VideoSize(-1, 0); }},
      {"size index 4", E_FAIL, [](IQmxDecoder* d) { return d->put_VideoSize(0, 4); }},
      {"size index -1", E_FAIL, [](IQmxDecoder* d) { return d->put_VideoSize(1, -1); }},
      {"PAL, a quarter", S_OK, [](IQmxDecoder* d) { return d->put_VideoSize(1, 3); }},
      {"stretch 2", E_FAIL, [](IQmxDecoder* d) { return d->put_Stretch(2); }},
      {"stretch -1", E_FAIL, [](IQmxDecoder* d) { return d->put_Stretch(-1); }},
      {"bottom-up 2", E_FAIL, [](IQmxDecoder* d) { return d->put_BottomUp(2); }},
      {"rate 301", E_FAIL, [](IQmxDecoder* d) { return d->put_FrameRate(301); }},
      {"rate 300", S_OK, [](IQmxDecoder* d) { return d->put_FrameRate(300); }},
      {"null size", E_FAIL, [](IQmxDecoder* d) { LONG w; return d->get_OutputSize(&w, nullptr); }},
      {"null video size", E_FAIL, [](IQmxDecoder* d) { LONG s; return d->get_VideoSize(nullptr, &s); }},
      {"null stretch", E_FAIL, [](IQmxDecoder* d) { return d->get_Stretch(nullptr); }},
      {"null bottom-up", E_FAIL, [](IQmxDecoder* d) { return d->get_BottomUp(nullptr); }},
      {"null rate", E_FAIL, [](IQmxDecoder* d) { return d->get_FrameRate(nullptr); }},
      {"null count", E_FAIL, [](IQmxDecoder* d) { return d->get_QueueCount(nullptr); }},
  };
  // The cases run in table order on one decoder, so the last accepted call for each setting
  // decides the values read below: 1280 x 16 replaces 16 x 960.
  for (const Case& c : cases) EXPECT_EQ(c.call(decoder_), c.result) << c.name;
  // Zero differs from every value expected below, so a getter that writes nothing is noticed.
  LONG width = 0, height = 0, standard = 0, sizeIndex = 0, stretch = 0, bottomUp = 0;
  ULONG rate = 0;
  decoder_->get_OutputSize(&width, &height);
  decoder_->get_VideoSize(&standard, &sizeIndex);
  decoder_->get_Stretch(&stretch);
  decoder_->get_BottomUp(&bottomUp);
  decoder_->get_FrameRate(&rate);
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 16);
  EXPECT_EQ(standard, 1);
  EXPECT_EQ(sizeIndex, 3);
  EXPECT_EQ(stretch, 1) << "refused values change nothing";
  EXPECT_EQ(bottomUp, 1);
  EXPECT_EQ(rate, 300u);
}

TEST_F(Filter, DefaultsAreTheOnesHostsExpect) {
  // Starting values differ from the expected defaults: -1 where 0 or 1 is expected, and 1 for the
  // rate, whose default is 0.
  LONG width = 0, height = 0, standard = -1, sizeIndex = -1, stretch = -1, bottomUp = -1;
  ULONG rate = 1;
  decoder_->get_OutputSize(&width, &height);
  decoder_->get_VideoSize(&standard, &sizeIndex);
  decoder_->get_Stretch(&stretch);
  decoder_->get_BottomUp(&bottomUp);
  decoder_->get_FrameRate(&rate);
  EXPECT_EQ(width, 720);
  EXPECT_EQ(height, 480);
  EXPECT_EQ(standard, 0);
  EXPECT_EQ(sizeIndex, 0);
  EXPECT_EQ(stretch, 1);
  EXPECT_EQ(bottomUp, 1);
  EXPECT_EQ(rate, 0u);
}

// A host reaches entries 5 and 6 through the registry, as any class of the module.
TEST_F(Filter, TheModuleServesTheDecoderAndItsPage) {
  // Has to stay in scope while the classes are created by CLSID; the filter and the page are both
  // released before it goes.
  lumora::test::RegisteredModule module({CLSID_QmxDecoder, CLSID_QmxDecoderProperties});
  ASSERT_TRUE(module.ok());
  IBaseFilter* filter = nullptr;
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_QmxDecoder, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                   reinterpret_cast<void**>(&filter)));
  IQmxDecoder* settings = nullptr;
  EXPECT_EQ(S_OK, filter->QueryInterface(IID_IQmxDecoder, reinterpret_cast<void**>(&settings)));
  // The query above is an EXPECT, so the test goes on after a failure and still releases the
  // filter; the pointer may then be null.
  if (settings != nullptr) settings->Release();
  filter->Release();
  IPropertyPage* page = nullptr;
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_QmxDecoderProperties, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                                   reinterpret_cast<void**>(&page)));
  page->Release();
}

}  // namespace
}  // namespace qmxdectest
