// The capture sink: the types it takes, format changes, allocator negotiation, slowness and
// what it records.
#include "graph_fixture.h"
#include "test_filters.h"

#include <dshow_sinks.h>

#include <chrono>

namespace graphtest {
namespace {

using lumora::sinks::AllocatorMode;
using lumora::sinks::CaptureEventKind;
using lumora::sinks::CaptureSink;

// Puts one CaptureSink into the graph and leaves the source to Build. Tests configure the sink
// first and call Build afterwards, because the media type and the allocator are settled while the
// pins connect.
class CaptureSinkTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    keep_.push_back(Add<IBaseFilter>(sink_, u"Capture"));
  }

  // Returns the connection result unchecked, so a test can expect a refusal. Each call makes a new
  // source and points source_ at it; earlier ones stay in keep_.
  HRESULT Build(const SourceConfig& config) {
    source_ = new TestSource(config);
    keep_.push_back(Add<IBaseFilter>(source_, u"Source"));
    return graph_->ConnectDirect(source_->OutputPin(), sink_->InputPin(), nullptr);
  }

  CaptureSink* sink_ = new CaptureSink();
  // Members are initialised in declaration order, so sink_ has to stand above this reference that
  // is built from it.
  ComRef<IBaseFilter> keepSink_{sink_};
  TestSource* source_ = nullptr;
  std::vector<ComRef<IBaseFilter>> keep_;
};

TEST_F(CaptureSinkTest, TakesOnlyTheTypesItIsTold) {
  sink_->AcceptMediaType(RgbVideoType(8, 4, 24));
  SourceConfig rgb32;
  rgb32.type = RgbVideoType(8, 4, 32);
  // 8 x 4 pixels at 4 bytes each.
  rgb32.frameSize = 128;
  EXPECT_TRUE(FAILED(Build(rgb32)));
  // The refused source is still in the graph, and the next Build overwrites source_, so it has to
  // be removed here. The default configuration then connects, which shows that the type caused the
  // refusal.
  ASSERT_EQ(S_OK, graph_->RemoveFilter(source_));
  EXPECT_EQ(S_OK, Build(SourceConfig{}));
}

TEST_F(CaptureSinkTest, PartialTypeMatchesAnyOfItsMajorType) {
  CMediaType anyVideo;
  // The subtype stays GUID_NULL, which the sink treats as a wildcard.
  anyVideo.SetType(&MEDIATYPE_Video);
  sink_->AcceptMediaType(anyVideo);
  SourceConfig rgb32;
  rgb32.type = RgbVideoType(8, 4, 32);
  rgb32.frameSize = 128;
  EXPECT_EQ(S_OK, Build(rgb32));
  CMediaType type;
  ASSERT_TRUE(sink_->CurrentMediaType(type));
  // What the sink reports is the full type agreed on connection, not the partial one it was given.
  EXPECT_TRUE(type.subtype == MEDIASUBTYPE_RGB32);
}

class FormatChangeTest : public CaptureSinkTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FormatChangeTest, FormatChangeIsAskedAndTakenOrRefused) {
  const bool accept = GetParam();
  sink_->SetFormatChangeAccepted(accept);
  SourceConfig config;
  config.frames = 6;
  config.changeAt = 3;
  // A 4x8 frame at 24 bits takes 12 x 8 = 96 bytes, the same as the default 8x4 frame, so the
  // change needs no larger buffer.
  config.changeTo = RgbVideoType(4, 8, 24);
  ASSERT_EQ(S_OK, Build(config));
  ASSERT_EQ(S_OK, Control()->Run());
  // Waiting for the end of the stream before Stop lets all six samples arrive; a refused change
  // must not lose any.
  ASSERT_TRUE(sink_->WaitForEndOfStream(5000));
  Control()->Stop();
  EXPECT_EQ(accept ? S_OK : S_FALSE, source_->Stream()->FormatChangeAnswer());
  const auto samples = sink_->Samples();
  ASSERT_EQ(6u, samples.size());
  // Indexes count from 0, so changeAt = 3 marks the fourth sample. The new type travels on that
  // sample alone, and on none when the sink refuses.
  for (size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(accept && i == 3, samples[i].hasMediaType) << i;
  CMediaType current;
  ASSERT_TRUE(sink_->CurrentMediaType(current));
  const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(current.Format());
  EXPECT_EQ(accept ? 4 : 8, info->bmiHeader.biWidth);
  if (accept) {
    EXPECT_TRUE(samples[3].mediaType == config.changeTo);
  }
}

INSTANTIATE_TEST_SUITE_P(AcceptOrRefuse, FormatChangeTest, ::testing::Bool());

// mode, buffers and size configure the sink; own, minBuffers and minSize are what the negotiation
// must lead to. The label becomes the test's name suffix.
struct AllocatorCase {
  const char* label;
  AllocatorMode mode;
  LONG buffers;
  LONG size;
  bool own;
  LONG minBuffers;
  LONG minSize;
};

class AllocatorModeTest : public CaptureSinkTest, public ::testing::WithParamInterface<AllocatorCase> {};

TEST_P(AllocatorModeTest, UpstreamSettlesOnTheOfferedAllocator) {
  const AllocatorCase& c = GetParam();
  sink_->SetAllocatorMode(c.mode, c.buffers, c.size);
  ASSERT_EQ(S_OK, Build(SourceConfig{}));
  ALLOCATOR_PROPERTIES props{};
  // Starts as the opposite of the expected answer, so a call that leaves it unset fails the check
  // below.
  bool own = !c.own;
  ASSERT_TRUE(sink_->NegotiatedAllocator(props, own));
  EXPECT_EQ(c.own, own);
  // An allocator may grant more than was asked, so these are lower bounds.
  EXPECT_GE(props.cBuffers, c.minBuffers);
  EXPECT_GE(props.cbBuffer, c.minSize);
  ASSERT_EQ(S_OK, Control()->Run());
  EXPECT_TRUE(sink_->WaitForSamples(3, 5000));
  Control()->Stop();
  EXPECT_EQ(props.cbBuffer, sink_->Sample(0).bufferSize);
}

// 96 bytes is one default frame, 8 x 4 x 3. The Own case asks for 1000 bytes, more than a frame
// needs, so its result must come from the sink's own setting.
INSTANTIATE_TEST_SUITE_P(Modes, AllocatorModeTest,
                         ::testing::Values(AllocatorCase{"ClassLibraryDefault", AllocatorMode::ClassLibraryDefault, 0, 0,
                                                         false, 2, 96},
                                           AllocatorCase{"Own", AllocatorMode::Own, 6, 1000, true, 6, 1000},
                                           AllocatorCase{"Upstream", AllocatorMode::Upstream, 0, 0, false, 2, 96}),
                         [](const ::testing::TestParamInfo<AllocatorCase>& info) { return info.param.label; });

TEST_F(CaptureSinkTest, OwnAllocatorAttachesATypeToTheNextBufferOnly) {
  sink_->SetAllocatorMode(AllocatorMode::Own, 2, 64);
  const CMediaType wanted = RgbVideoType(16, 16, 32);
  sink_->AttachMediaTypeToNextBuffer(wanted);
  // No source is built here: the test takes the upstream side itself and works directly on the
  // allocator that the input pin offers.
  ComRef<IMemInputPin> input = lumora::dshow::QueryAs<IMemInputPin>(sink_->InputPin(), IID_IMemInputPin);
  ComRef<IMemAllocator> allocator;
  ASSERT_EQ(S_OK, input->GetAllocator(allocator.Out()));
  // One buffer of 10 bytes is less than the sink's own 2 buffers of 64, and the larger figures
  // must win.
  ALLOCATOR_PROPERTIES request{1, 10, 1, 0};
  ALLOCATOR_PROPERTIES actual{};
  ASSERT_EQ(S_OK, allocator->SetProperties(&request, &actual));
  EXPECT_EQ(2, actual.cBuffers);
  EXPECT_EQ(64, actual.cbBuffer);
  // GetBuffer fails on an allocator that has not been committed.
  ASSERT_EQ(S_OK, allocator->Commit());
  for (int i = 0; i < 2; ++i) {
    ComRef<IMediaSample> sample;
    ASSERT_EQ(S_OK, allocator->GetBuffer(sample.Out(), nullptr, nullptr, 0));
    AM_MEDIA_TYPE* type = nullptr;
    // S_FALSE with a null type means that the sample carries no type change, as expected of the
    // second buffer.
    EXPECT_EQ(i == 0 ? S_OK : S_FALSE, sample->GetMediaType(&type));
    if (type != nullptr) {
      EXPECT_TRUE(CMediaType(*type) == wanted);
      // GetMediaType hands out an allocated copy that the caller must free, format block included.
      DeleteMediaType(type);
    }
  }
  allocator->Decommit();
}

TEST_F(CaptureSinkTest, SlowSinkTakesAtLeastItsDelayPerSample) {
  sink_->SetSampleDelay(40);
  ASSERT_EQ(S_OK, Build(SourceConfig{}));
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(S_OK, Control()->Run());
  ASSERT_TRUE(sink_->WaitForSamples(4, 10000));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  Control()->Stop();
  // Four samples at 40 ms make 160 ms, less 5 ms for timer rounding. The clock starts before Run,
  // so start-up time can only lengthen the result.
  EXPECT_GE(elapsed, std::chrono::milliseconds(4 * 40 - 5));
}

TEST_F(CaptureSinkTest, StopCutsALongDelayShort) {
  sink_->SetSampleDelay(60000);
  ASSERT_EQ(S_OK, Build(SourceConfig{}));
  ASSERT_EQ(S_OK, Control()->Run());
  // Gives the streaming thread time to enter the 60-second delay. The 20-second limit below is
  // well short of that delay, yet leaves room for a slow machine.
  Sleep(50);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(S_OK, Control()->Stop());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  // A sample whose delay is cut short is not recorded.
  EXPECT_EQ(0u, sink_->SampleCount());
}

TEST_F(CaptureSinkTest, RecordsFlushesSegmentsAndEndOfStreamInOrder) {
  // Driven as an upstream filter drives it around a seek.
  IPin* pin = sink_->InputPin();
  pin->BeginFlush();
  pin->EndFlush();
  pin->NewSegment(100, 200, 2.0);
  pin->EndOfStream();
  std::vector<CaptureEventKind> kinds;
  double rate = 0;
  for (const auto& e : sink_->Events()) {
    // Samples are left out so that the comparison covers the order of the control calls.
    if (e.kind == CaptureEventKind::Sample) continue;
    kinds.push_back(e.kind);
    if (e.kind == CaptureEventKind::NewSegment) rate = e.segmentRate;
  }
  const std::vector<CaptureEventKind> expected = {CaptureEventKind::BeginFlush, CaptureEventKind::EndFlush,
                                                  CaptureEventKind::NewSegment, CaptureEventKind::EndOfStream};
  EXPECT_EQ(expected, kinds);
  EXPECT_EQ(2.0, rate);
  EXPECT_EQ(1, sink_->BeginFlushCount());
  EXPECT_EQ(1, sink_->EndFlushCount());
  EXPECT_EQ(1, sink_->EndOfStreamCount());
}

TEST_F(CaptureSinkTest, CreatedThroughCoCreateInstance) {
  for (const GUID* clsid : {&CLSID_LumoraCaptureSink, &CLSID_LumoraVideoRenderer, &CLSID_LumoraAudioRenderer,
                            &CLSID_LumoraNullRenderer}) {
    ComRef<IBaseFilter> filter;
    ASSERT_EQ(S_OK, CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                     reinterpret_cast<void**>(filter.Out())));
    // GUID_NULL differs from all four class ids, so a GetClassID that writes nothing fails the
    // comparison.
    CLSID reported = GUID_NULL;
    filter->GetClassID(&reported);
    EXPECT_TRUE(reported == *clsid);
  }
  ComRef<IBaseFilter> capture;
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_LumoraCaptureSink, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                   reinterpret_cast<void**>(capture.Out())));
  EXPECT_NE(nullptr, lumora::sinks::SinkFromFilter<CaptureSink>(capture.Get()));
  // Asking for another sink class must give null rather than a wrongly cast pointer.
  EXPECT_EQ(nullptr, lumora::sinks::SinkFromFilter<lumora::sinks::VideoRenderer>(capture.Get()));
}

}  // namespace
}  // namespace graphtest
