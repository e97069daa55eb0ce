// The reader in a running graph, its pin into a capture sink: the pin's type and buffers,
// frames delivered byte for byte in play order (forward, reverse, speed 8), steps that return
// once their frame went out, the graph's stop emptying the queue, and a group too long for a
// sample dropped while the step is still told.
#include <gtest/gtest.h>

#include <debugapi.h>

#include "lumora/media_types.h"
#include "qmx/frame/qmx_frame_media_type.h"
#include "qmx_frames/qmx_frame_writer.h"
#include "wzf_reader_fixture.h"

namespace wzftest {
namespace {

using lumora::sinks::CapturedSample;

class ReaderGraph : public ReaderTest {
 protected:
  CWZfFileReaderOutPin* Pin() { return static_cast<CWZfFileReaderOutPin*>(reader_->GetPin(0)); }
  // Opens the recording written last, runs the graph and positions on frame `k`.
  void OpenAndRun(LONG k) {
    ConnectSink();
    ASSERT_EQ(S_OK, reader_->OpenFile(const_cast<char*>(path_.c_str()), 0));
    ASSERT_EQ(S_OK, Run());
    ASSERT_EQ(S_OK, reader_->put_FramePosition(k));
  }
  std::vector<Bytes> Delivered(size_t first = 0) {
    std::vector<Bytes> frames;
    const std::vector<CapturedSample> samples = sink_->Samples();
    for (size_t i = first; i < samples.size(); ++i) frames.push_back(samples[i].data);
    return frames;
  }
};

TEST_F(ReaderGraph, ThePinOffersTheQmxFrameAndFiveSamplesOfTwoHundredThousandBytes) {
  CWZfFileReaderOutPin* pin = Pin();
  PIN_INFO info{};
  ASSERT_EQ(S_OK, pin->QueryPinInfo(&info));
  EXPECT_EQ(std::u16string(info.achName), u"WZF File Reader Out Pin");
  EXPECT_EQ(info.dir, PINDIR_OUTPUT);
  info.pFilter->Release();
  CMediaType type;
  ASSERT_EQ(S_OK, pin->GetMediaType(0, &type));
  EXPECT_TRUE(*type.Type() == MEDIATYPE_Video);
  EXPECT_TRUE(*type.Subtype() == MEDIASUBTYPE_QmxFrame);
  EXPECT_TRUE(*type.FormatType() == GUID_NULL);
  EXPECT_EQ(type.FormatLength(), 18u);
  EXPECT_EQ(Bytes(type.Format(), type.Format() + 18), Bytes(18, 0));
  EXPECT_EQ(S_OK, pin->CheckMediaType(&type));
  CMediaType other;
  other.SetType(&MEDIATYPE_Audio);
  EXPECT_EQ(E_FAIL, pin->CheckMediaType(&other));
  EXPECT_EQ(E_INVALIDARG, pin->GetMediaType(1, &type));
  EXPECT_EQ(E_INVALIDARG, pin->GetMediaType(-1, &type));
  EXPECT_EQ(VFW_S_NO_MORE_ITEMS, pin->GetMediaType(2, &type));

  HRESULT hr = S_OK;
  jpegtest::ShortAllocator* allocator = new jpegtest::ShortAllocator(100000, &hr);
  allocator->AddRef();
  ALLOCATOR_PROPERTIES request{};
  EXPECT_EQ(E_FAIL, pin->DecideBufferSize(allocator, &request));
  EXPECT_EQ(allocator->asked.cBuffers, 5);
  EXPECT_EQ(allocator->asked.cbBuffer, 200000);
  allocator->Release();

  ConnectSink();
  ALLOCATOR_PROPERTIES negotiated{};
  bool own = false;
  ASSERT_TRUE(sink_->NegotiatedAllocator(negotiated, own));
  EXPECT_EQ(negotiated.cBuffers, 5);
  EXPECT_EQ(negotiated.cbBuffer, 200000);
}

// Forward play from the first group: every frame, in order, one per sample without times,
// exactly as composed from the writer's inputs; the end is told once the pin took the last.
TEST_F(ReaderGraph, ForwardPlayDeliversEveryFrameInOrder) {
  WriteRecording(NoonRecording(6, 2));
  OpenAndRun(0);
  ASSERT_EQ(S_OK, reader_->Play());
  ASSERT_TRUE(sink_->WaitForSamples(6, 20000));
  EXPECT_TRUE(WaitForNotice(kWzfNoticeRangeEndReached));
  const std::vector<CapturedSample> samples = sink_->Samples();
  ASSERT_EQ(samples.size(), 6u);
  for (LONG k = 0; k < 6; ++k) {
    const CapturedSample& sample = samples[static_cast<size_t>(k)];
    EXPECT_EQ(sample.data, Expected(k, k == 5 ? 0x90 : 0x10)) << k;
    EXPECT_EQ(sample.timeResult, VFW_E_SAMPLE_TIME_NOT_SET);
    EXPECT_FALSE(sample.syncPoint);
    EXPECT_EQ(sample.bufferSize, 200000);
  }
  EXPECT_EQ(Queued(), 0);
}

TEST_F(ReaderGraph, ReverseAndFastPlay) {
  WriteRecording(NoonRecording(8));
  OpenAndRun(7);
  ASSERT_EQ(S_OK, reader_->put_PlayDirection(2));
  ASSERT_EQ(S_OK, reader_->Play());
  ASSERT_TRUE(sink_->WaitForSamples(8, 20000));
  EXPECT_TRUE(WaitForNotice(kWzfNoticeRangeStartReached));
  std::vector<Bytes> frames = Delivered();
  ASSERT_EQ(frames.size(), 8u);
  for (LONG i = 0; i < 8; ++i) EXPECT_EQ(frames[static_cast<size_t>(i)], Expected(7 - i, i == 7 ? 0xA0 : 0x20)) << i;

  ASSERT_EQ(S_OK, wzf_->Pause());
  ASSERT_EQ(S_OK, reader_->put_PlayDirection(1));
  ASSERT_EQ(S_OK, reader_->put_PlaySpeed(8.0));
  ASSERT_EQ(S_OK, reader_->put_FramePosition(0));
  ASSERT_EQ(S_OK, reader_->Play());
  ASSERT_TRUE(sink_->WaitForSamples(8 + 5, 20000));
  EXPECT_TRUE(WaitForNotice(kWzfNoticeRangeEndReached));
  frames = Delivered(8);
  const LONG built[5] = {0, 2, 4, 6, 7};
  ASSERT_EQ(frames.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(frames[i], Expected(built[i], built[i] == 7 ? 0xB1 : 0x31)) << i;
}

// A step returns once its frame went out of the pin.
TEST_F(ReaderGraph, StepsReturnOnceTheirFrameWentOut) {
  WriteRecording(NoonRecording(8));
  OpenAndRun(2);
  ASSERT_EQ(S_OK, reader_->StepForward());
  for (LONG k = 2; k < 5; ++k) {
    ASSERT_EQ(S_OK, reader_->ExecuteStep());
    ASSERT_EQ(sink_->SampleCount(), static_cast<size_t>(k - 1)) << "delivered before the step returned";
    EXPECT_EQ(sink_->Sample(static_cast<size_t>(k - 2)).data, Expected(k, 0x50));
  }
}

// The graph's stop ends the reader's play and empties its queue, whatever is still queued.
TEST_F(ReaderGraph, StoppingTheGraphEmptiesTheQueue) {
  WriteRecording(NoonRecording(40));
  ConnectSink();
  sink_->SetSampleDelay(2000);
  ASSERT_EQ(S_OK, reader_->OpenFile(const_cast<char*>(path_.c_str()), 0));
  ASSERT_EQ(S_OK, Run());
  ASSERT_EQ(S_OK, reader_->Play());
  ASSERT_TRUE(WaitUntil([&] { return Queued() >= 3; }));
  ASSERT_EQ(S_OK, Stop());
  EXPECT_EQ(Queued(), 0);
  EXPECT_EQ(State(), kWzfStopped);
  EXPECT_FALSE(reader_->ReadingThread()->IsRunning());
}

// A stored group of 255 units (522,240 bytes) does not fit a 200,000-byte sample: its frame
// is dropped with a debugger line, and the step is still told it went out.
TEST_F(ReaderGraph, AFrameLongerThanTheSampleIsDroppedAndTheStepStillEnds) {
  wzfwriter::WzfRecording recording = NoonRecording(4);
  recording.groups[1] = qmxframes::FillerGroup(4, 255 * 2048, 9);
  WriteRecording(recording);
  OpenAndRun(0);
  lumora::platform::DebugOutputCapture debug;
  ASSERT_EQ(S_OK, reader_->StepForward());
  ASSERT_EQ(S_OK, reader_->ExecuteStep());
  ASSERT_EQ(sink_->SampleCount(), 1u);
  EXPECT_EQ(S_OK, reader_->ExecuteStep()) << "built, and the pass that dropped it told the step";
  EXPECT_TRUE(debug.Contains("longer than the sample"));
  EXPECT_EQ(sink_->SampleCount(), 1u);
  ASSERT_EQ(S_OK, reader_->ExecuteStep());
  ASSERT_EQ(sink_->SampleCount(), 2u);
  EXPECT_EQ(sink_->Sample(1).data, Expected(2, 0x50));
}

}  // namespace
}  // namespace wzftest
