// A source (CSource + CSourceStream) into a transform (CTransformFilter) into a sink
// (CRenderedInputPin), connected pin to pin and driven state by state.
#include <gtest/gtest.h>

#include "support/chain.h"
#include "support/com_ptr.h"
#include "support/test_media.h"
#include "support/test_sink.h"
#include "support/test_source.h"
#include "support/test_transform.h"

namespace lumora::test {
namespace {

using namespace std::chrono_literals;

// Builds the three filters and joins them to a graph but leaves the pins unconnected, so that a
// test can set allocator demands first or examine an unconnected pin.
class PipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graph_ = TestGraph::Create();
    source_ = ComPtr<TestSource>::Adopt(new TestSource());
    transform_ = ComPtr<TestTransform>::Adopt(new TestTransform());
    sink_ = ComPtr<TestSink>::Adopt(new TestSink());
    JoinAll(graph_, {source_.Get(), transform_.Get(), sink_.Get()});
  }

  void TearDown() override {
    // Runs while the three pointers are still held, because it needs the pins. The filters do not
    // hold the graph, so the graph goes last.
    DismantleChain(source_.Get(), transform_.Get(), sink_.Get());
    sink_.Reset();
    transform_.Reset();
    source_.Reset();
    graph_->Release();
  }

  // The upstream link comes first, since a CTransformFilter's output pin has no types to offer
  // until its input is connected. A failed assertion leaves only this helper, not the test that
  // called it.
  void Connect() {
    ASSERT_EQ(S_OK, source_->OutputPin()->Connect(transform_->InputPin(), nullptr));
    ASSERT_EQ(S_OK, transform_->OutputPin()->Connect(sink_->InputPin(), nullptr));
  }

  // The sink goes first and the source last, so that the receivers are already active when the
  // source's thread starts to push samples.
  HRESULT Pause() { return PauseAll({sink_.Get(), transform_.Get(), source_.Get()}); }
  HRESULT Run() { return RunAll({sink_.Get(), transform_.Get(), source_.Get()}); }
  HRESULT Stop() { return StopAll({sink_.Get(), transform_.Get(), source_.Get()}); }

  TestGraph* graph_ = nullptr;
  ComPtr<TestSource> source_;
  ComPtr<TestTransform> transform_;
  ComPtr<TestSink> sink_;
};

TEST_F(PipelineTest, ConnectsWithTheSourceTypeOnBothConnections) {
  Connect();
  CMediaType upstream;
  CMediaType downstream;
  ASSERT_EQ(S_OK, transform_->InputPin()->ConnectionMediaType(&upstream));
  ASSERT_EQ(S_OK, sink_->InputPin()->ConnectionMediaType(&downstream));
  CMediaType expected;
  MakeVideoType(&expected, MEDIASUBTYPE_RGB24);
  EXPECT_TRUE(upstream == expected);
  EXPECT_TRUE(downstream == expected);
  IPin* peer = nullptr;
  ASSERT_EQ(S_OK, source_->OutputPin()->ConnectedTo(&peer));
  EXPECT_EQ(transform_->InputPin(), peer);
  // ConnectedTo hands over a counted reference, which is given back here.
  peer->Release();
}

TEST_F(PipelineTest, SecondConnectionOfAConnectedPinIsRefused) {
  Connect();
  // This sink joins no graph and stays unconnected, so its ComPtr alone keeps it alive and
  // TearDown need not know of it.
  ComPtr<TestSink> other = ComPtr<TestSink>::Adopt(new TestSink());
  EXPECT_EQ(VFW_E_ALREADY_CONNECTED, transform_->OutputPin()->Connect(other->InputPin(), nullptr));
}

TEST_F(PipelineTest, SamplesArriveInOrderWithTheirTimesAndFlags) {
  Connect();
  ASSERT_EQ(S_OK, Pause());
  ASSERT_EQ(S_OK, Run());
  // Samples arrive on the source's thread, so the list is read only after the end of stream has
  // shown it to be complete.
  ASSERT_TRUE(sink_->WaitForEndOfStream(1, 10s));
  const std::vector<ReceivedSample> samples = sink_->Samples();
  ASSERT_EQ(5u, samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(static_cast<BYTE>(i), samples[i].firstByte);
    EXPECT_EQ(kFrameWidth * kFrameHeight * 3, samples[i].length);
    EXPECT_EQ(S_OK, samples[i].timeResult);
    // Times run on without gaps: sample 2 starts at 2 and stops at 3 frame durations. Of the five
    // samples 0, 2 and 4 are sync points, only 0 is a discontinuity and only 1 is preroll.
    EXPECT_EQ(static_cast<REFERENCE_TIME>(i) * kFrameDuration, samples[i].start);
    EXPECT_EQ(static_cast<REFERENCE_TIME>(i + 1) * kFrameDuration, samples[i].stop);
    EXPECT_EQ(S_OK, samples[i].mediaTimeResult);
    EXPECT_EQ(static_cast<LONGLONG>(i), samples[i].mediaStart);
    EXPECT_EQ(i % 2 == 0, samples[i].syncPoint);
    EXPECT_EQ(i == 0, samples[i].discontinuity);
    EXPECT_EQ(i == 1, samples[i].preroll);
  }
}

TEST_F(PipelineTest, EndOfStreamWhileRunningRaisesOneCompleteNamingTheSink) {
  Connect();
  ASSERT_EQ(S_OK, Pause());
  ASSERT_EQ(S_OK, Run());
  ASSERT_TRUE(graph_->WaitForEvents(EC_COMPLETE, 1, 10s));
  const std::vector<RecordedEvent> events = graph_->Events();
  int completes = 0;
  for (const RecordedEvent& e : events) {
    // The graph records whatever is notified, so other event codes are passed over.
    if (e.code != EC_COMPLETE) continue;
    ++completes;
    EXPECT_EQ(S_OK, static_cast<HRESULT>(e.param1));
    // The event carries the filter as an IBaseFilter pointer. The cast must go through that base,
    // because a class with several bases can have a different address for each.
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(sink_.Get())), e.param2);
  }
  EXPECT_EQ(1, completes);
}

TEST_F(PipelineTest, EndOfStreamWhilePausedCompletesOnlyWhenRun) {
  Connect();
  ASSERT_EQ(S_OK, Pause());
  // The whole stream gets through on Pause alone; the sink holds back only the completion, not the
  // samples.
  ASSERT_TRUE(sink_->WaitForEndOfStream(1, 10s));
  EXPECT_EQ(0, graph_->CountEvents(EC_COMPLETE));
  ASSERT_EQ(S_OK, Run());
  // Counted without waiting, so the held completion must be raised before Run returns.
  EXPECT_EQ(1, graph_->CountEvents(EC_COMPLETE));
}

TEST_F(PipelineTest, RunsAgainAfterStop) {
  Connect();
  ASSERT_EQ(S_OK, Pause());
  ASSERT_EQ(S_OK, Run());
  ASSERT_TRUE(sink_->WaitForEndOfStream(1, 10s));
  ASSERT_EQ(S_OK, Stop());
  // Starts with a value other than the expected one, so that a GetState that wrote nothing would
  // be noticed.
  FILTER_STATE state = State_Running;
  ASSERT_EQ(S_OK, source_->GetState(0, &state));
  EXPECT_EQ(State_Stopped, state);
  // The worker thread must be gone by the time Stop returns, not some time later.
  EXPECT_FALSE(source_->Pin()->ThreadExists());

  ASSERT_EQ(S_OK, Pause());
  ASSERT_EQ(S_OK, Run());
  // The sink's counts carry on over the stop: the second pass makes two ends of stream and ten
  // samples, of which 5 to 9 are the new ones.
  ASSERT_TRUE(sink_->WaitForEndOfStream(2, 10s));
  const std::vector<ReceivedSample> samples = sink_->Samples();
  ASSERT_EQ(10u, samples.size());
  // The source starts afresh, so sample 5 has the first byte and the start time of sample 0.
  EXPECT_EQ(0, samples[5].firstByte);
  EXPECT_EQ(0, samples[5].start);
  EXPECT_EQ(2, transform_->startStreaming.load());
  // Two starts but one stop, because the second pass is still active here and is stopped only in
  // TearDown.
  EXPECT_EQ(1, transform_->stopStreaming.load());
  EXPECT_TRUE(graph_->WaitForEvents(EC_COMPLETE, 2, 10s));
}

TEST_F(PipelineTest, FilterStatesFollowPauseRunStop) {
  Connect();
  FILTER_STATE state = State_Running;
  ASSERT_EQ(S_OK, transform_->GetState(0, &state));
  EXPECT_EQ(State_Stopped, state);
  ASSERT_EQ(S_OK, Pause());
  ASSERT_EQ(S_OK, transform_->GetState(0, &state));
  EXPECT_EQ(State_Paused, state);
  ASSERT_EQ(S_OK, Run());
  ASSERT_EQ(S_OK, transform_->GetState(0, &state));
  EXPECT_EQ(State_Running, state);
  ASSERT_EQ(S_OK, Stop());
  ASSERT_EQ(S_OK, transform_->GetState(0, &state));
  EXPECT_EQ(State_Stopped, state);
}

TEST_F(PipelineTest, StopStreamingFailureIsReturnedByStopAndTheFilterStaysActive) {
  Connect();
  transform_->stopStreamingResult = E_ACCESSDENIED;
  ASSERT_EQ(S_OK, Pause());
  // Stops the transform directly, not the chain, so the error seen is its own. The state moves to
  // Stopped only if StopStreaming succeeds.
  EXPECT_EQ(E_ACCESSDENIED, transform_->Stop());
  FILTER_STATE state = State_Stopped;
  transform_->GetState(0, &state);
  EXPECT_EQ(State_Paused, state);
  // Lets TearDown stop the transform; it has to be stopped before its pins will disconnect.
  transform_->stopStreamingResult = S_OK;
}

TEST_F(PipelineTest, PinsCannotDisconnectWhileActive) {
  Connect();
  ASSERT_EQ(S_OK, Pause());
  EXPECT_EQ(VFW_E_NOT_STOPPED, transform_->OutputPin()->Disconnect());
}

TEST_F(PipelineTest, DownstreamRequirementsAreTheRequestAndTheGrantIsRoundedToTheAlignment) {
  // The fields are count, size, alignment and prefix, so the sink asks for 4 buffers of 1000
  // bytes, aligned to 32 with 8 bytes of prefix.
  ALLOCATOR_PROPERTIES required{4, 1000, 32, 8};
  // Must come before Connect, because the allocator is settled while the pins connect.
  sink_->RequireAllocator(required);
  // The transform puts its own count and size in place of the sink's but leaves alignment and
  // prefix alone, so the grant mixes both.
  transform_->requestBuffers = 3;
  transform_->requestSize = 777;
  Connect();
  EXPECT_EQ(4, transform_->seenRequest.cBuffers);
  EXPECT_EQ(1000, transform_->seenRequest.cbBuffer);
  EXPECT_EQ(32, transform_->seenRequest.cbAlign);
  EXPECT_EQ(8, transform_->seenRequest.cbPrefix);
  // 777 + 8 bytes of prefix rounded up to 32 is 800, less the prefix.
  EXPECT_EQ(3, transform_->granted.cBuffers);
  EXPECT_EQ(792, transform_->granted.cbBuffer);
  EXPECT_EQ(32, transform_->granted.cbAlign);
  EXPECT_EQ(8, transform_->granted.cbPrefix);
}

TEST_F(PipelineTest, TransformOutputPinForwardsSeekingUpstream) {
  Connect();
  ComPtr<IMediaSeeking> seeking;
  ASSERT_EQ(S_OK, transform_->OutputPin()->QueryInterface(IID_IMediaSeeking, seeking.OutVoid()));
  LONGLONG duration = 0;
  EXPECT_EQ(S_OK, seeking->GetDuration(&duration));
  // The duration is the source's, so the question has crossed the connection to the pin upstream.
  EXPECT_EQ(kSourceDuration, duration);
  EXPECT_EQ(S_OK, seeking->IsFormatSupported(&TIME_FORMAT_MEDIA_TIME));
  EXPECT_EQ(E_NOTIMPL, seeking->SetRate(2.0));
  // The source pin has no IMediaPosition, so neither has the pass-through's peer.
  ComPtr<IMediaPosition> position;
  // The interface is handed out even though nothing upstream supports it; the failure shows only
  // when a method is called.
  ASSERT_EQ(S_OK, transform_->OutputPin()->QueryInterface(IID_IMediaPosition, position.OutVoid()));
  REFTIME length = 0;
  EXPECT_EQ(E_NOTIMPL, position->get_Duration(&length));
}

TEST_F(PipelineTest, APassThroughOverASinkInputForwardsSeekingUpstream) {
  Connect();
  ComPtr<IUnknown> passThrough;
  // No outer object and not a renderer. The pass-through looks for its peer from the sink's input,
  // so a call goes to the transform's output pin, whose own forwarding takes it on to the source.
  ASSERT_EQ(S_OK, CreatePosPassThru(nullptr, FALSE, sink_->InputPin(), passThrough.Out()));
  ComPtr<IMediaSeeking> seeking;
  ASSERT_EQ(S_OK, passThrough->QueryInterface(IID_IMediaSeeking, seeking.OutVoid()));
  LONGLONG duration = 0;
  ASSERT_EQ(S_OK, seeking->GetDuration(&duration));
  EXPECT_EQ(kSourceDuration, duration);
  DWORD caps = 0;
  EXPECT_EQ(S_OK, seeking->GetCapabilities(&caps));
  EXPECT_EQ(static_cast<DWORD>(AM_SEEKING_CanGetDuration), caps);
  // Its IDispatch slots exist and answer E_NOTIMPL.
  ComPtr<IMediaPosition> position;
  ASSERT_EQ(S_OK, passThrough->QueryInterface(IID_IMediaPosition, position.OutVoid()));
  // A nonzero start shows that the count is cleared although the call fails.
  UINT count = 7;
  EXPECT_EQ(E_NOTIMPL, position->GetTypeInfoCount(&count));
  EXPECT_EQ(0u, count);
  EXPECT_EQ(E_NOTIMPL, position->Invoke(0, IID_NULL, 0, 0, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(PipelineTest, APassThroughOverAnUnconnectedPinHasNoPeer) {
  ComPtr<IUnknown> passThrough;
  // Creating the object and asking for its interface work without a connection; the missing peer
  // matters only once a call has to be forwarded.
  ASSERT_EQ(S_OK, CreatePosPassThru(nullptr, FALSE, sink_->InputPin(), passThrough.Out()));
  ComPtr<IMediaSeeking> seeking;
  ASSERT_EQ(S_OK, passThrough->QueryInterface(IID_IMediaSeeking, seeking.OutVoid()));
  LONGLONG duration = 0;
  EXPECT_EQ(E_NOTIMPL, seeking->GetDuration(&duration));
}

}  // namespace
}  // namespace lumora::test
