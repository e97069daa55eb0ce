// CBaseStreamControl: start and stop times against sample times, the events with their
// cookies, and the state the filter tells it.
#include <gtest/gtest.h>

#include "support/test_graph.h"

#include <streams.h>

namespace lumora::test {
namespace {

// A sample with times only (the stream control reads nothing else).
class TimedSample : public CMediaSample {
 public:
  explicit TimedSample(REFERENCE_TIME start) : CMediaSample(NAME("timed"), nullptr, nullptr) {
    // One unit long: the sample for 999 covers 999 to 1000, which puts it just before a stop at
    // 1000.
    REFERENCE_TIME stop = start + 1;
    SetTime(&start, &stop);
    // There is no allocator to take the sample back. Counting one reference for the stack object
    // keeps a balanced AddRef and Release from reaching zero.
    m_cRef = 1;
  }
};

class Control : public CBaseStreamControl {
 public:
  STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // Fixed counts, because the object is a member of the fixture and its lifetime does not depend
  // on references.
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
};

class StreamControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graph_ = TestGraph::Create();
    // The graph receives the control's start and stop events, which the tests count.
    control_.SetFilterGraph(graph_);
    // Without this the control would not be running, and a stopped one discards each sample
    // whatever its times.
    control_.NotifyFilterState(State_Running, 0);
  }
  void TearDown() override { graph_->Release(); }
  CBaseStreamControl::StreamControlState At(REFERENCE_TIME t) {
    TimedSample sample(t);
    return control_.CheckStreamState(&sample);
  }
  TestGraph* graph_ = nullptr;
  Control control_;
};

TEST_F(StreamControlTest, FlowsByDefaultWhileRunningAndDiscardsWhenStopped) {
  EXPECT_EQ(CBaseStreamControl::STREAM_FLOWING, At(0));
  // The run start is left out here because it has a meaning only for the running state.
  control_.NotifyFilterState(State_Stopped);
  EXPECT_EQ(CBaseStreamControl::STREAM_DISCARDING, At(0));
  EXPECT_EQ(State_Stopped, control_.FilterState());
}

TEST_F(StreamControlTest, NotifyFilterStateKeepsTheRunStart) {
  control_.NotifyFilterState(State_Paused);
  control_.NotifyFilterState(State_Running, 777);
  EXPECT_EQ(777, control_.RunStart());
  EXPECT_EQ(State_Running, control_.FilterState());
}

TEST_F(StreamControlTest, StopAtDiscardsFromTheStopTimeAndSaysSoOnce) {
  REFERENCE_TIME stop = 1000;
  ASSERT_EQ(S_OK, control_.StopAt(&stop, FALSE, 7));
  EXPECT_EQ(CBaseStreamControl::STREAM_FLOWING, At(999));
  // The stop time itself is already outside: 999 flows and 1000 does not. The event comes with the
  // change of state, so the sample at 2000 adds no second one.
  EXPECT_EQ(CBaseStreamControl::STREAM_DISCARDING, At(1000));
  EXPECT_EQ(CBaseStreamControl::STREAM_DISCARDING, At(2000));
  ASSERT_EQ(1, graph_->CountEvents(EC_STREAM_CONTROL_STOPPED));
  // The second event parameter carries the cookie given to StopAt.
  EXPECT_EQ(7, graph_->Events()[0].param2);
}

TEST_F(StreamControlTest, StartAtFlowsFromTheStartTime) {
  // A null time means at once, so even a sample at 0 is discarded and the later start has
  // something to change.
  ASSERT_EQ(S_OK, control_.StopAt(nullptr, FALSE, 1));
  EXPECT_EQ(CBaseStreamControl::STREAM_DISCARDING, At(0));
  REFERENCE_TIME start = 500;
  ASSERT_EQ(S_OK, control_.StartAt(&start, 9));
  EXPECT_EQ(CBaseStreamControl::STREAM_DISCARDING, At(499));
  // The start time belongs to the flowing part, so 499 is dropped and 500 passes.
  EXPECT_EQ(CBaseStreamControl::STREAM_FLOWING, At(500));
  EXPECT_EQ(1, graph_->CountEvents(EC_STREAM_CONTROL_STARTED));
}

TEST_F(StreamControlTest, SendExtraLetsOneSamplePastTheStop) {
  REFERENCE_TIME stop = 100;
  ASSERT_EQ(S_OK, control_.StopAt(&stop, TRUE, 0));
  // 150 lies past the stop at 100 but uses up the one extra sample, so 200 is discarded.
  EXPECT_EQ(CBaseStreamControl::STREAM_FLOWING, At(150));
  EXPECT_EQ(CBaseStreamControl::STREAM_DISCARDING, At(200));
}

TEST_F(StreamControlTest, GetInfoReportsTheTimesAndCookies) {
  REFERENCE_TIME start = 10, stop = 20;
  control_.StartAt(&start, 3);
  control_.StopAt(&stop, TRUE, 4);
  AM_STREAM_INFO info{};
  // No sample has been checked yet, so both times are still pending and come back as they were
  // set, with flags that mark them as defined.
  ASSERT_EQ(S_OK, control_.GetInfo(&info));
  EXPECT_EQ(10, info.tStart);
  EXPECT_EQ(20, info.tStop);
  EXPECT_EQ(3u, info.dwStartCookie);
  EXPECT_EQ(4u, info.dwStopCookie);
  EXPECT_EQ(static_cast<DWORD>(AM_STREAM_INFO_START_DEFINED | AM_STREAM_INFO_STOP_DEFINED |
                               AM_STREAM_INFO_STOP_SEND_EXTRA),
            info.dwFlags);
  EXPECT_EQ(E_POINTER, control_.GetInfo(nullptr));
}

// A live source as the module writes one: CSource and CBaseStreamControl as bases, told of
// every state change, without handing out IAMStreamControl.
class LiveSource : public CSource, public CBaseStreamControl {
 public:
  LiveSource() : CSource(NAME("live"), nullptr, GUID_NULL) {}
  // Both bases bring their own IUnknown methods. This gives the class a single set that serves
  // both.
  DECLARE_IUNKNOWN
  STDMETHODIMP Run(REFERENCE_TIME tStart) override {
    // The control is told first, so that it has the new state and the run start before the base
    // class acts on them.
    NotifyFilterState(State_Running, tStart);
    return CSource::Run(tStart);
  }
  STDMETHODIMP Pause() override {
    NotifyFilterState(State_Paused);
    return CSource::Pause();
  }
  STDMETHODIMP Stop() override {
    // Told before the base class stops, so that samples still on their way are already discarded.
    NotifyFilterState(State_Stopped);
    return CSource::Stop();
  }
};

TEST(StreamControlBaseTest, AFilterHoldsItWithoutAnsweringTheInterface) {
  LiveSource* source = new LiveSource();
  // A new filter starts at count 0. This makes it 1, so the Release at the end returns 0 and
  // destroys the filter.
  source->AddRef();
  IUnknown* control = nullptr;
  EXPECT_EQ(E_NOINTERFACE, source->QueryInterface(IID_IAMStreamControl, reinterpret_cast<void**>(&control)));
  ASSERT_EQ(S_OK, source->Pause());
  EXPECT_EQ(State_Paused, source->FilterState());
  ASSERT_EQ(S_OK, source->Run(5000));
  EXPECT_EQ(State_Running, source->FilterState());
  EXPECT_EQ(5000, source->RunStart());
  ASSERT_EQ(S_OK, source->Stop());
  EXPECT_EQ(State_Stopped, source->FilterState());
  EXPECT_EQ(0u, source->Release());
}

}  // namespace
}  // namespace lumora::test
