// A source, a transform and the capture sink in a graph: connection, the states, samples
// with their times, end of stream and EC_COMPLETE.
#include "graph_fixture.h"
#include "test_filters.h"

#include <dshow_sinks.h>
#include <evcode.h>

namespace graphtest {
namespace {

using lumora::sinks::CaptureSink;
using lumora::sinks::CapturedSample;

// The raw pointers keep the concrete types so a test can call methods that IBaseFilter lacks,
// while keep_ holds the references. A test calls Build once, before it touches source_, transform_
// or sink_, which are null until then.
class GraphStreamingTest : public GraphTest {
 protected:
  // Wires source to transform to sink, upstream link first, so that the transform has an input
  // type before its output is connected. The function returns void because ASSERT_EQ needs that; a
  // failed assertion ends Build but not the test that called it.
  void Build(const SourceConfig& config, bool throughConnect) {
    source_ = new TestSource(config);
    transform_ = new InvertTransform();
    sink_ = new CaptureSink();
    keep_[0] = Add<IBaseFilter>(source_, u"Source");
    keep_[1] = Add<IBaseFilter>(transform_, u"Invert");
    keep_[2] = Add<IBaseFilter>(sink_, u"Capture");
    if (throughConnect) {
      ASSERT_EQ(S_OK, graph_->Connect(source_->OutputPin(), transform_->InputPin()));
      ASSERT_EQ(S_OK, graph_->Connect(transform_->OutputPin(), sink_->InputPin()));
    } else {
      // A null type leaves the two pins to agree on one themselves. The second link below names
      // the source's type instead, so both ways of calling ConnectDirect are used.
      ASSERT_EQ(S_OK, graph_->ConnectDirect(source_->OutputPin(), transform_->InputPin(), nullptr));
      const CMediaType type = config.type;
      ASSERT_EQ(S_OK, graph_->ConnectDirect(transform_->OutputPin(), sink_->InputPin(), &type));
    }
  }

  // Takes events until `code` comes; false when it does not within the time-out.
  bool WaitForEvent(LONG code, LONG timeoutMs) {
    ComRef<IMediaEventEx> events = Events();
    LONG got = 0;
    LONG_PTR p1 = 0;
    LONG_PTR p2 = 0;
    // The time-out starts afresh for each event, so a queue with other events in it can make the
    // whole wait longer than timeoutMs. Events with another code are taken and lost to the caller.
    // With a time-out of 0 the loop only drains what is already queued.
    while (events->GetEvent(&got, &p1, &p2, timeoutMs) == S_OK) {
      // Each event taken from the queue may own its parameters, so they are freed before the code
      // is compared; p1 and p2 must not be used after this.
      events->FreeEventParams(got, p1, p2);
      if (got == code) return true;
    }
    return false;
  }

  TestSource* source_ = nullptr;
  InvertTransform* transform_ = nullptr;
  CaptureSink* sink_ = nullptr;
  ComRef<IBaseFilter> keep_[3];
};

TEST_F(GraphStreamingTest, SamplesArriveWithTheirTimesAndBytes) {
  Build(SourceConfig{}, false);
  ASSERT_EQ(S_OK, Control()->Run());
  ASSERT_TRUE(sink_->WaitForSamples(5, 5000));
  // The source sends until stopped, so the graph is stopped before the record is read. More than
  // five samples may have come by then, which is why the size check is a lower bound.
  ASSERT_EQ(S_OK, Control()->Stop());
  const std::vector<CapturedSample> samples = sink_->Samples();
  ASSERT_GE(samples.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(S_OK, samples[i].timeResult);
    // Times are in units of 100 ns, so 400000 is 40 ms. Sample 2 runs from 800000 to 1200000, and
    // each stop equals the next start.
    EXPECT_EQ(static_cast<REFERENCE_TIME>(i) * 400000, samples[i].start);
    EXPECT_EQ(static_cast<REFERENCE_TIME>(i + 1) * 400000, samples[i].stop);
    EXPECT_TRUE(samples[i].hasMediaTime);
    EXPECT_EQ(static_cast<LONGLONG>(i), samples[i].mediaStart);
    // Only the first sample of a run is marked as a discontinuity. The sync point test is also
    // true just for i = 0 among these five, since the next multiple of five is not looked at.
    EXPECT_EQ(i == 0, samples[i].discontinuity);
    EXPECT_EQ(i % 5 == 0, samples[i].syncPoint);
    ASSERT_EQ(96u, samples[i].data.size());
    // The source fills byte k of frame i with i + k and the transform inverts it. In frame 3, byte
    // 7 leaves the source as 10 and arrives as 245.
    EXPECT_EQ(static_cast<BYTE>(255 - i), samples[i].data[0]);
    EXPECT_EQ(static_cast<BYTE>(255 - (i + 7)), samples[i].data[7]);
  }
}

TEST_F(GraphStreamingTest, ConnectFindsTheDirectConnection) {
  Build(SourceConfig{}, true);
  CMediaType type;
  // Connect is free to put other filters between two pins. The sink holding the source's own type
  // shows that the type came through both links unchanged.
  ASSERT_TRUE(sink_->CurrentMediaType(type));
  EXPECT_TRUE(type == source_->Config().type);
}

TEST_F(GraphStreamingTest, PauseRunStopAndRunAgain) {
  Build(SourceConfig{}, false);
  ComRef<IMediaControl> control = Control();
  // The value -1 is no valid filter state, so a GetState that failed to write its result could not
  // pass for State_Stopped, which is 0.
  OAFilterState state = -1;
  ASSERT_EQ(S_OK, control->Pause());
  // Pause and Run may finish after the call returns, so GetState is given up to a second to see
  // the change through. After Stop the wait is 0, because the graph has to be stopped by the time
  // Stop returns.
  EXPECT_EQ(S_OK, control->GetState(1000, &state));
  EXPECT_EQ(State_Paused, state);
  ASSERT_EQ(S_OK, control->Run());
  EXPECT_EQ(S_OK, control->GetState(1000, &state));
  EXPECT_EQ(State_Running, state);
  ASSERT_TRUE(sink_->WaitForSamples(3, 5000));
  ASSERT_EQ(S_OK, control->Stop());
  EXPECT_EQ(S_OK, control->GetState(0, &state));
  EXPECT_EQ(State_Stopped, state);

  // The record is cleared while the graph is stopped, so that no sample of the first run can get
  // in. Without this, Sample(0) below would still be the first run's first frame, and the test
  // would pass without a restart.
  sink_->ClearRecord();
  ASSERT_EQ(S_OK, control->Run());
  ASSERT_TRUE(sink_->WaitForSamples(3, 5000));
  ASSERT_EQ(S_OK, control->Stop());
  // A new run starts the stream again from its first frame.
  const CapturedSample first = sink_->Sample(0);
  EXPECT_EQ(0, first.start);
  EXPECT_TRUE(first.discontinuity);
}

TEST_F(GraphStreamingTest, RunningSinkSeesStreamTimeOnTheGraphClock) {
  Build(SourceConfig{}, false);
  ASSERT_EQ(S_OK, Control()->Run());
  // Two samples are awaited because Sample(1) is read further down.
  ASSERT_TRUE(sink_->WaitForSamples(2, 5000));
  Control()->Stop();
  // The graph object itself answers for IMediaFilter, and its sync source is the clock the filters
  // run on. This test sets no clock, yet expects one to be in place after Run.
  ComRef<IMediaFilter> filter = lumora::dshow::QueryAs<IMediaFilter>(graph_.Get(), IID_IMediaFilter);
  ComRef<IReferenceClock> clock;
  ASSERT_EQ(S_OK, filter->GetSyncSource(clock.Out()));
  EXPECT_TRUE(clock);
  const CapturedSample late = sink_->Sample(1);
  EXPECT_TRUE(late.hasStreamTime);
  // Stream time zero is a little after Run; the first samples come right after it.
  EXPECT_GT(late.streamTime, -1000 * 10000LL);
  // The bounds are -1 s and 10 s in units of 100 ns: 1000 * 10000 is one second. A slightly
  // negative time is allowed because a sample can reach the sink before stream time zero.
  EXPECT_LT(late.streamTime, 10 * 1000 * 10000LL);
}

TEST_F(GraphStreamingTest, EndOfStreamGivesCompleteThroughGetEvent) {
  SourceConfig config;
  // A limited frame count makes the source end its stream by itself; no Stop is needed to get
  // EC_COMPLETE.
  config.frames = 4;
  Build(config, false);
  ASSERT_EQ(S_OK, Control()->Run());
  EXPECT_TRUE(WaitForEvent(EC_COMPLETE, 5000));
  // The time-out is 0 because the graph reports completion only after the sink has had its end of
  // stream. For the same reason the sample count can be exact here, not a lower bound.
  EXPECT_TRUE(sink_->WaitForEndOfStream(0));
  EXPECT_EQ(4u, sink_->SampleCount());
  Control()->Stop();
}

TEST_F(GraphStreamingTest, WaitForCompletionReturnsOnceTheStreamEnds) {
  SourceConfig config;
  config.frames = 3;
  Build(config, false);
  LONG code = 0;
  // Completion can only be waited for while the graph runs, so before Run the call fails at once
  // and does not wait.
  EXPECT_EQ(VFW_E_WRONG_STATE, Events()->WaitForCompletion(0, &code));
  ASSERT_EQ(S_OK, Control()->Run());
  EXPECT_EQ(S_OK, Events()->WaitForCompletion(5000, &code));
  EXPECT_EQ(EC_COMPLETE, code);
  // The host still finds the event in the queue, and its handle is set until it is taken.
  OAEVENT handle = 0;
  ASSERT_EQ(S_OK, Events()->GetEventHandle(&handle));
  // A zero wait only reads the state of the handle. This comes before WaitForEvent, which takes
  // the event out of the queue.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(reinterpret_cast<HANDLE>(handle), 0));
  EXPECT_TRUE(WaitForEvent(EC_COMPLETE, 0));
  Control()->Stop();
}

TEST_F(GraphStreamingTest, CancelledDefaultHandlingPassesTheRenderersOwnEvent) {
  SourceConfig config;
  config.frames = 2;
  Build(config, false);
  // By default the graph keeps each renderer's EC_COMPLETE to itself and posts one of its own when
  // all are done. Cancelling this before Run makes sure that the renderer's event cannot come
  // while the default is still in force.
  ASSERT_EQ(S_OK, Events()->CancelDefaultHandling(EC_COMPLETE));
  ASSERT_EQ(S_OK, Control()->Run());
  LONG code = 0;
  LONG_PTR p1 = 0;
  LONG_PTR p2 = 0;
  ASSERT_EQ(S_OK, Events()->GetEvent(&code, &p1, &p2, 5000));
  EXPECT_EQ(EC_COMPLETE, code);
  // The second parameter of a renderer's EC_COMPLETE is its IBaseFilter pointer. The cast to that
  // interface comes first because a class with several bases can have a different address for each
  // of them.
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(sink_)), p2);
  Control()->Stop();
}

// Two streams end at different times; the host hears EC_COMPLETE once both renderers have.
TEST_F(GraphStreamingTest, CompleteWaitsForEveryRenderer) {
  SourceConfig shortRun;
  shortRun.frames = 2;
  SourceConfig longRun;
  longRun.frames = 30;
  // Thirty paced frames against two unpaced ones keep the streams' ends well apart, so an early
  // EC_COMPLETE would show.
  longRun.pacingMs = 10;
  auto* quick = new TestSource(shortRun);
  auto* slow = new TestSource(longRun);
  auto* quickSink = new CaptureSink();
  auto* slowSink = new CaptureSink();
  std::vector<ComRef<IBaseFilter>> keep = {Add<IBaseFilter>(quick, u"Quick"), Add<IBaseFilter>(slow, u"Slow"),
                                           Add<IBaseFilter>(quickSink, u"Quick sink"),
                                           Add<IBaseFilter>(slowSink, u"Slow sink")};
  ASSERT_EQ(S_OK, graph_->ConnectDirect(quick->OutputPin(), quickSink->InputPin(), nullptr));
  ASSERT_EQ(S_OK, graph_->ConnectDirect(slow->OutputPin(), slowSink->InputPin(), nullptr));
  ASSERT_EQ(S_OK, Control()->Run());
  LONG code = 0;
  ASSERT_EQ(S_OK, Events()->WaitForCompletion(10000, &code));
  EXPECT_EQ(EC_COMPLETE, code);
  EXPECT_EQ(1, quickSink->EndOfStreamCount());
  EXPECT_EQ(1, slowSink->EndOfStreamCount());
  // Had the graph reported completion at the first end of stream, the slow sink would not yet have
  // all its 30 samples.
  EXPECT_EQ(30u, slowSink->SampleCount());
  Control()->Stop();
}

}  // namespace
}  // namespace graphtest
