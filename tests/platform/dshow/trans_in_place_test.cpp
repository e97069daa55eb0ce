// CTransInPlaceFilter between the test source and sink: one allocator end to end, skipped
// frames (Transform S_FALSE) and the one EC_QUALITY_CHANGE per run of the filter.
#include <gtest/gtest.h>

#include "support/chain.h"
#include "support/com_ptr.h"
#include "support/test_media.h"
#include "support/test_sink.h"
#include "support/test_source.h"
#include "support/test_transform.h"

#include <deque>
#include <thread>

namespace lumora::test {
namespace {

using namespace std::chrono_literals;

// Puts source, in-place filter and sink into one graph but leaves them unconnected, so that a test
// can choose whether to run the reconnection the filter asks for.
class InPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graph_ = TestGraph::Create();
    SourceOptions options;
    options.frames = 6;
    source_ = ComPtr<TestSource>::Adopt(new TestSource(options));
    filter_ = ComPtr<TestInPlace>::Adopt(new TestInPlace());
    sink_ = ComPtr<TestSink>::Adopt(new TestSink());
    JoinAll(graph_, {source_.Get(), filter_.Get(), sink_.Get()});
  }
  void TearDown() override {
    DismantleChain(source_.Get(), filter_.Get(), sink_.Get());
    // A CBaseFilter keeps its graph pointer without a reference, so the filters go first and the
    // graph last.
    sink_.Reset();
    filter_.Reset();
    source_.Reset();
    graph_->Release();
  }
  // The output's connection makes the filter ask for its input to be reconnected. The test graph
  // only notes this, so the last step has to carry it out before the chain shares one allocator.
  void Connect() {
    ASSERT_EQ(S_OK, source_->OutputPin()->Connect(filter_->InputPin(), nullptr));
    ASSERT_EQ(S_OK, filter_->OutputPin()->Connect(sink_->InputPin(), nullptr));
    ASSERT_EQ(S_OK, graph_->RunPendingReconnects());
  }
  // `endOfStreams` is the total since the sink was made: 1 for the first run, 2 for the second. A
  // time-out gives E_FAIL, and the filters are left running for the caller to stop.
  HRESULT PlayToEnd(int endOfStreams) {
    HRESULT hr = PauseAll({sink_.Get(), filter_.Get(), source_.Get()});
    if (SUCCEEDED(hr)) hr = RunAll({sink_.Get(), filter_.Get(), source_.Get()});
    if (SUCCEEDED(hr) && !sink_->WaitForEndOfStream(endOfStreams, 10s)) hr = E_FAIL;
    return hr;
  }

  TestGraph* graph_ = nullptr;
  ComPtr<TestSource> source_;
  ComPtr<TestInPlace> filter_;
  ComPtr<TestSink> sink_;
};

TEST_F(InPlaceTest, OutsideAGraphNeitherPinConnects) {
  // Only the filter under test leaves. It depends on a graph to reconnect its pins, so it refuses
  // a connection without one.
  LeaveAll({filter_.Get()});
  EXPECT_EQ(VFW_E_NOT_IN_GRAPH, source_->OutputPin()->Connect(filter_->InputPin(), nullptr));
  IPin* peer = nullptr;
  // A refused connection must leave neither end believing that it has a peer.
  EXPECT_EQ(VFW_E_NOT_CONNECTED, filter_->InputPin()->ConnectedTo(&peer));
  EXPECT_EQ(VFW_E_NOT_CONNECTED, source_->OutputPin()->ConnectedTo(&peer));
  // Restores the membership that SetUp made, before TearDown takes the chain apart.
  JoinAll(graph_, {filter_.Get()});
}

TEST_F(InPlaceTest, ConnectingTheOutputReconnectsTheInputOntoOneAllocator) {
  ASSERT_EQ(S_OK, source_->OutputPin()->Connect(filter_->InputPin(), nullptr));
  ASSERT_EQ(S_OK, filter_->OutputPin()->Connect(sink_->InputPin(), nullptr));
  // Until the graph reconnects the input, the two ends have allocators of their own.
  EXPECT_FALSE(filter_->SharesOneAllocator());
  ASSERT_EQ(S_OK, graph_->RunPendingReconnects());
  EXPECT_EQ(1, graph_->ReconnectCount());
  EXPECT_TRUE(filter_->SharesOneAllocator());
}

TEST_F(InPlaceTest, WithoutTheReconnectionSamplesAreCopiedBetweenAllocators) {
  ASSERT_EQ(S_OK, source_->OutputPin()->Connect(filter_->InputPin(), nullptr));
  ASSERT_EQ(S_OK, filter_->OutputPin()->Connect(sink_->InputPin(), nullptr));
  // RunPendingReconnects is left out on purpose, which keeps two allocators and forces the base
  // class to copy.
  ASSERT_FALSE(filter_->SharesOneAllocator());
  ASSERT_EQ(S_OK, PlayToEnd(1));
  const std::vector<ReceivedSample> samples = sink_->Samples();
  ASSERT_EQ(6u, samples.size());
  // The copy has to carry the properties along with the bytes. Frame 3, for example, is filled
  // with 3, starts at 1200000 and is no sync point.
  for (size_t i = 0; i < samples.size(); ++i) {
    EXPECT_EQ(static_cast<BYTE>(i), samples[i].firstByte);
    EXPECT_EQ(static_cast<REFERENCE_TIME>(i) * kFrameDuration, samples[i].start);
    EXPECT_EQ(i % 2 == 0, samples[i].syncPoint);
  }
}

TEST_F(InPlaceTest, SamplesPassThroughUnchanged) {
  Connect();
  ASSERT_EQ(S_OK, PlayToEnd(1));
  const std::vector<ReceivedSample> samples = sink_->Samples();
  ASSERT_EQ(6u, samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    EXPECT_EQ(static_cast<BYTE>(i), samples[i].firstByte);
    EXPECT_EQ(static_cast<REFERENCE_TIME>(i) * kFrameDuration, samples[i].start);
  }
}

TEST_F(InPlaceTest, SkippedFramesAreNotDeliveredAndRaiseOneQualityChangePerRun) {
  // Frames 1 and 2 are one run of skips and frame 4 another; 0, 3 and 5 reach the sink.
  filter_->skip = {1, 2, 4};
  Connect();
  ASSERT_EQ(S_OK, PlayToEnd(1));
  std::vector<ReceivedSample> samples = sink_->Samples();
  ASSERT_EQ(3u, samples.size());
  EXPECT_EQ(0, samples[0].firstByte);
  EXPECT_EQ(3, samples[1].firstByte);
  EXPECT_EQ(5, samples[2].firstByte);
  // Two separate runs of skips, one event: the flag is cleared only by a pause.
  EXPECT_EQ(1, graph_->CountEvents(EC_QUALITY_CHANGE));

  // Stopping ends the source's thread, so the next play starts again at frame 0 with the same six
  // frames.
  ASSERT_EQ(S_OK, StopAll({sink_.Get(), filter_.Get(), source_.Get()}));
  ASSERT_EQ(S_OK, PlayToEnd(2));
  // The sink keeps what it recorded before: three samples from each run.
  EXPECT_EQ(6u, sink_->Samples().size());
  // Pausing again cleared the flag, so the second run raises an event of its own.
  EXPECT_EQ(2, graph_->CountEvents(EC_QUALITY_CHANGE));
}

TEST_F(InPlaceTest, WithoutSkipsNoQualityChangeIsRaised) {
  Connect();
  ASSERT_EQ(S_OK, PlayToEnd(1));
  EXPECT_EQ(0, graph_->CountEvents(EC_QUALITY_CHANGE));
  EXPECT_FALSE(filter_->SampleSkippedFlag());
}

// Keeps each input sample after Receive returns and delivers it later from a thread of its
// own, as a filter that paces its output does.
class DeferringInPlace : public TestInPlace {
 public:
  // Replaces the base class's Receive completely, so Transform and the skip set play no part. The
  // source's thread only queues the sample and returns; the worker delivers it.
  HRESULT Receive(IMediaSample* pSample) override {
    // The source releases its sample once Receive returns. Without this reference the buffer would
    // go back to the allocator and could be refilled while still queued.
    pSample->AddRef();
    Push(pSample);
    return S_OK;
  }
  HRESULT EndOfStream() override {
    Push(nullptr);  // delivered after the samples before it
    return S_OK;
  }
  HRESULT StartStreaming() override {
    // Runs when the filter leaves the stopped state, before samples arrive, so the queue has a
    // reader from the start.
    worker_ = std::thread([this] { Work(); });
    return S_OK;
  }
  HRESULT StopStreaming() override {
    // The address 1 is a mark and never dereferenced. It goes in at the end, so the worker handles
    // what was queued before it and then leaves its loop.
    Push(reinterpret_cast<IMediaSample*>(1));
    // The thread has to be joined before the next StartStreaming, as assigning to a std::thread
    // that is still joinable ends the program.
    worker_.join();
    return S_OK;
  }

 private:
  void Push(IMediaSample* item) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      queue_.push_back(item);
    }
    changed_.notify_all();
  }
  void Work() {
    for (;;) {
      IMediaSample* item = nullptr;
      {
        // The lock covers only the taking of an item. Delivering without it lets Receive go on
        // queuing while the sink is busy.
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait(guard, [&] { return !queue_.empty(); });
        item = queue_.front();
        queue_.pop_front();
      }
      if (item == reinterpret_cast<IMediaSample*>(1)) break;
      if (item == nullptr) {
        // The worker stays after the end of stream; the mark from StopStreaming is what ends it.
        m_pOutput->DeliverEndOfStream();
        continue;
      }
      // The delay makes samples outlive the Receive call that brought them.
      Sleep(2);
      m_pOutput->Deliver(item);
      // Balances the AddRef in Receive and lets the buffer return to its allocator.
      item->Release();
    }
    // Whatever is left goes back to its allocator.
    std::lock_guard<std::mutex> guard(lock_);
    // Items queued behind the mark still hold references; the null and 1 entries are no objects
    // and are passed over.
    for (IMediaSample* item : queue_) {
      if (item != nullptr && item != reinterpret_cast<IMediaSample*>(1)) item->Release();
    }
    // Released pointers must not be met again by the worker of a later run.
    queue_.clear();
  }

  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<IMediaSample*> queue_;
  std::thread worker_;
};

TEST(DeferredInPlaceTest, SamplesHeldPastReceiveAreDeliveredLaterFromAnotherThread) {
  TestGraph* graph = TestGraph::Create();
  SourceOptions options;
  options.frames = 8;
  // The source asks for three buffers for its eight frames, so it depends on the worker giving
  // buffers back; a lost reference would show as a time-out.
  options.buffers = 3;
  ComPtr<TestSource> source = ComPtr<TestSource>::Adopt(new TestSource(options));
  ComPtr<DeferringInPlace> filter = ComPtr<DeferringInPlace>::Adopt(new DeferringInPlace());
  ComPtr<TestSink> sink = ComPtr<TestSink>::Adopt(new TestSink());
  JoinAll(graph, {source.Get(), filter.Get(), sink.Get()});
  ASSERT_EQ(S_OK, source->OutputPin()->Connect(filter->InputPin(), nullptr));
  ASSERT_EQ(S_OK, filter->OutputPin()->Connect(sink->InputPin(), nullptr));
  ASSERT_EQ(S_OK, graph->RunPendingReconnects());
  ASSERT_EQ(S_OK, PauseAll({sink.Get(), filter.Get(), source.Get()}));
  ASSERT_EQ(S_OK, RunAll({sink.Get(), filter.Get(), source.Get()}));
  ASSERT_TRUE(sink->WaitForEndOfStream(1, 10s));
  const std::vector<ReceivedSample> samples = sink->Samples();
  ASSERT_EQ(8u, samples.size());
  // One queue and one worker keep the frames in the order in which they came.
  for (size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(static_cast<BYTE>(i), samples[i].firstByte);
  // The sink's base class raises the event when the stream ends while running, or on Run if it
  // ended during the pause. Either way it has been raised by now, and just once.
  EXPECT_EQ(1, graph->CountEvents(EC_COMPLETE));
  DismantleChain(source.Get(), filter.Get(), sink.Get());
  // The filters go before the graph, as in the fixture's TearDown.
  sink.Reset();
  filter.Reset();
  source.Reset();
  graph->Release();
}

}  // namespace
}  // namespace lumora::test
