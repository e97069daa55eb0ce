// The JPEG input adapter: files the host loads become one picture sample each, whole, as
// sync points without times; the queue's limit, empty files, refused and oversized files,
// the pin's type and buffer, and the page it names but the module does not serve.
#include <gtest/gtest.h>

#include <dshow_sinks.h>
#include <property_frame.h>

#include <unistd.h>

#include <fstream>

#include "jpeg/adapters/jpeg_in/jpeg_in_adapter.h"
#include "jpeg_test_support.h"
#include "lumora/media_types.h"

namespace jpegtest {
namespace {

using lumora::sinks::CaptureSink;

class AdapterGraph : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    HRESULT hr = E_FAIL;
    adapter_ = Add(static_cast<CJpegInAdapter*>(CJpegInAdapter::CreateInstance(nullptr, &hr)), u"Adapter");
    ASSERT_EQ(hr, S_OK);
    sink_ = Add(new CaptureSink(), u"Sink");
  }

  void Build() { ASSERT_EQ(S_OK, Connect(adapter_, sink_)); }

  std::string File(const std::string& name, const std::vector<BYTE>& bytes) {
    const std::string path = folder_.Path() + "/" + name;
    EXPECT_TRUE(WriteBytes(path, bytes));
    return path;
  }

  CJpegInAdapter* adapter_ = nullptr;
  CaptureSink* sink_ = nullptr;
};

TEST_F(AdapterGraph, LoadedFileArrivesWholeAsOneSyncPointWithoutTimes) {
  std::vector<BYTE> bytes = ReadBytes(Fixture("640x480_422.jpg"));
  bytes.resize(20 * 1024, 0);
  const std::string path = File("twenty.jpg", bytes);
  Build();
  ASSERT_EQ(S_OK, Run());
  ASSERT_EQ(S_OK, adapter_->LoadJpegFile(path.c_str()));
  ASSERT_TRUE(sink_->WaitForSamples(1, 10000));
  const auto sample = sink_->Sample(0);
  EXPECT_TRUE(sample.data == bytes);
  EXPECT_TRUE(sample.syncPoint);
  EXPECT_EQ(sample.timeResult, VFW_E_SAMPLE_TIME_NOT_SET);
  CMediaType type;
  ASSERT_TRUE(sink_->CurrentMediaType(type));
  EXPECT_TRUE(type.majortype == MEDIATYPE_Video);
  EXPECT_TRUE(type.subtype == MEDIASUBTYPE_JpegFrame);
  EXPECT_TRUE(type.formattype == GUID_NULL || type.cbFormat == 0);
}

// Thirty files nobody plays are dropped when the thirty-first comes; a stop drops the rest.
TEST_F(AdapterGraph, ThirtyFirstLoadEmptiesTheQueueFirst) {
  Build();
  for (int i = 1; i <= 31; ++i) {
    const std::string path = File("file" + std::to_string(i), std::vector<BYTE>(16, static_cast<BYTE>(i)));
    ASSERT_EQ(S_OK, adapter_->LoadJpegFile(path.c_str()));
  }
  ASSERT_EQ(S_OK, Run());
  ASSERT_TRUE(sink_->WaitForSamples(1, 10000));
  Sleep(100);
  ASSERT_EQ(sink_->SampleCount(), 1u);
  EXPECT_EQ(sink_->Sample(0).data, std::vector<BYTE>(16, 31));
  ASSERT_EQ(S_OK, Stop());
  ASSERT_EQ(S_OK, adapter_->LoadJpegFile(File("kept", {1, 2, 3}).c_str()));
  ASSERT_EQ(S_OK, Run());
  ASSERT_TRUE(sink_->WaitForSamples(2, 10000));
  EXPECT_EQ(sink_->Sample(1).data, (std::vector<BYTE>{1, 2, 3}));
}

TEST_F(AdapterGraph, EmptyFileIsQueuedButGivesNoSample) {
  Build();
  ASSERT_EQ(S_OK, Run());
  ASSERT_EQ(S_OK, adapter_->LoadJpegFile(File("empty", {}).c_str()));
  ASSERT_EQ(S_OK, adapter_->LoadJpegFile(File("next", {9, 9}).c_str()));
  ASSERT_TRUE(sink_->WaitForSamples(1, 10000));
  Sleep(100);
  ASSERT_EQ(sink_->SampleCount(), 1u);
  EXPECT_EQ(sink_->Sample(0).data, (std::vector<BYTE>{9, 9}));
}

TEST_F(AdapterGraph, RefusesMissingPathsAndFilesLargerThanItsSample) {
  EXPECT_EQ(E_INVALIDARG, adapter_->LoadJpegFile(nullptr));
  EXPECT_EQ(E_FAIL, adapter_->LoadJpegFile((folder_.Path() + "/no-such-file.jpg").c_str()));
  const std::string big = folder_.Path() + "/big.jpg";
  {
    std::ofstream create(big);
  }
  ASSERT_EQ(0, truncate(big.c_str(), CJpegInSender::kBufferBytes + 1));  // sparse: nothing is written
  lumora::platform::DebugOutputCapture capture;
  EXPECT_EQ(E_FAIL, adapter_->LoadJpegFile(big.c_str()));
  EXPECT_TRUE(capture.Contains("larger than the 100 MiB sample"));
}

TEST_F(AdapterGraph, HandleTakesAnyValueButZero) {
  EXPECT_EQ(E_FAIL, adapter_->put_Handle(0));
  EXPECT_EQ(S_OK, adapter_->put_Handle(1));
  EXPECT_EQ(S_OK, adapter_->put_Handle(-77));
}

TEST_F(AdapterGraph, PinOffersOnlyTheJpegPictureTypeAndOneLargeBuffer) {
  auto* pin = static_cast<CJpegInSender*>(adapter_->GetPin(0));
  ASSERT_NE(pin, nullptr);
  PIN_INFO info{};
  ASSERT_EQ(S_OK, pin->QueryPinInfo(&info));
  EXPECT_EQ(std::u16string(info.achName), u"Jpeg In Adaptor");
  info.pFilter->Release();
  CMediaType type;
  EXPECT_EQ(S_OK, pin->GetMediaType(0, &type));
  EXPECT_TRUE(type.subtype == MEDIASUBTYPE_JpegFrame);
  EXPECT_EQ(E_INVALIDARG, pin->GetMediaType(1, &type));
  EXPECT_EQ(E_INVALIDARG, pin->GetMediaType(-1, &type));
  CMediaType anything;
  anything.SetType(&MEDIATYPE_Audio);
  EXPECT_EQ(S_OK, pin->CheckMediaType(&anything));
  HRESULT hr = S_OK;
  ShortAllocator* allocator = new ShortAllocator(0x100000, &hr);
  allocator->AddRef();
  ALLOCATOR_PROPERTIES request{};
  EXPECT_EQ(E_FAIL, pin->DecideBufferSize(allocator, &request));
  EXPECT_EQ(allocator->asked.cBuffers, 1);
  EXPECT_EQ(allocator->asked.cbBuffer, 0x6400000);
  allocator->Release();
}

// The page it names is served by no module: a property frame simply shows none, and the
// host still finds the identifier.
TEST_F(AdapterGraph, NamedPageThatNoModuleServesIsLeftOutHarmlessly) {
  ComPtr<ISpecifyPropertyPages> pages(static_cast<ISpecifyPropertyPages*>(adapter_));
  CAUUID ids{};
  ASSERT_EQ(S_OK, pages->GetPages(&ids));
  ASSERT_EQ(ids.cElems, 1u);
  EXPECT_TRUE(ids.pElems[0] == CLSID_JpegInAdapterPropertyPage);
  CoTaskMemFree(ids.pElems);
  lumora::PropertyFrame frame;
  EXPECT_EQ(S_OK, frame.OpenFor(static_cast<IBaseFilter*>(adapter_)));
  EXPECT_EQ(frame.page_count(), 0u);
}

}  // namespace
}  // namespace jpegtest
