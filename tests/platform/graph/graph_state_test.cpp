// IMediaControl state changes: target state and intermediate answers, the state a filter
// sees from its own Pause, the order filters hear of a change, and StopWhenReady.
#include "graph_fixture.h"
#include "test_filters.h"

#include "graph/pin_walk.h"

#include <dshow_sinks.h>

#include <algorithm>

namespace graphtest {
namespace {

using GraphStateTest = GraphTest;

TEST_F(GraphStateTest, GetStateReportsTheTargetWhileAFilterStaysIntermediate) {
  for (HRESULT answer : {VFW_S_STATE_INTERMEDIATE, S_FALSE}) {
    SCOPED_TRACE(answer);
    auto* probe = new ProbeFilter(answer);
    auto keep = Add(probe, u"Probe");
    probe->SetStuck(true);
    ComRef<IMediaControl> control = Control();
    ASSERT_TRUE(SUCCEEDED(control->Pause()));
    OAFilterState state = -1;
    EXPECT_EQ(VFW_S_STATE_INTERMEDIATE, control->GetState(0, &state));
    EXPECT_EQ(State_Paused, state);
    EXPECT_EQ(VFW_S_STATE_INTERMEDIATE, control->GetState(30, &state));
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    EXPECT_EQ(VFW_S_STATE_INTERMEDIATE, control->GetState(0, &state));
    EXPECT_EQ(State_Running, state);
    probe->SetStuck(false);
    EXPECT_EQ(S_OK, control->GetState(0, &state));
    EXPECT_EQ(State_Running, state);
    ASSERT_EQ(S_OK, control->Stop());
    ASSERT_EQ(S_OK, graph_->RemoveFilter(probe));
  }
}

// Filters of the module read the graph's state from inside their Pause; Windows already
// reports the target there, so a graph on its way to running says "running".
TEST_F(GraphStateTest, FilterPausedDuringRunSeesRunning) {
  auto* probe = new ProbeFilter();
  auto keep = Add(probe, u"Probe");
  ComRef<IMediaControl> control = Control();
  ASSERT_EQ(S_OK, control->Run());
  ASSERT_EQ(S_OK, control->Pause());
  ASSERT_EQ(S_OK, control->Stop());
  ASSERT_EQ(S_OK, control->Pause());
  const std::vector<OAFilterState> seen = probe->StatesSeenInPause();
  // Run from stopped, Pause from running, Stop from paused (no pause), Pause from stopped.
  EXPECT_EQ((std::vector<OAFilterState>{State_Running, State_Paused, State_Paused}), seen);
}

TEST_F(GraphStateTest, StateChangesReachRenderersFirstAndSourcesLast) {
  StateLog log;
  auto* source = new TestSource(SourceConfig{}, &log);
  auto* transform = new InvertTransform(&log);
  auto* sink = new lumora::sinks::CaptureSink();
  // Added source first, so that the order is not simply the order of addition reversed.
  auto rsink = Add(sink, u"Sink");
  auto rsource = Add(source, u"Source");
  auto rtransform = Add(transform, u"Transform");
  ASSERT_EQ(S_OK, graph_->ConnectDirect(source->OutputPin(), transform->InputPin(), nullptr));
  ASSERT_EQ(S_OK, graph_->ConnectDirect(transform->OutputPin(), sink->InputPin(), nullptr));

  using lumora::dshow::DownstreamFirst;
  using lumora::dshow::FilterList;
  const FilterList order = DownstreamFirst(FilterList{ComRef<IBaseFilter>(source), ComRef<IBaseFilter>(sink),
                                                      ComRef<IBaseFilter>(transform)});
  ASSERT_EQ(3u, order.size());
  EXPECT_EQ(static_cast<IBaseFilter*>(sink), order[0].Get());
  EXPECT_EQ(static_cast<IBaseFilter*>(transform), order[1].Get());
  EXPECT_EQ(static_cast<IBaseFilter*>(source), order[2].Get());

  ASSERT_EQ(S_OK, Control()->Run());
  ASSERT_EQ(S_OK, Control()->Stop());
  // Run from stopped pauses every filter first; Stop from running pauses them again.
  EXPECT_EQ((std::vector<std::string>{"transform:Pause", "source:Pause", "transform:Run", "source:Run",
                                      "transform:Pause", "source:Pause", "transform:Stop", "source:Stop"}),
            log.Entries());
}

TEST_F(GraphStateTest, StopWhenReadyEndsStopped) {
  auto* source = new TestSource(SourceConfig{});
  auto* sink = new lumora::sinks::CaptureSink();
  auto rsource = Add(source, u"Source");
  auto rsink = Add(sink, u"Sink");
  ASSERT_EQ(S_OK, graph_->ConnectDirect(source->OutputPin(), sink->InputPin(), nullptr));
  ASSERT_EQ(S_OK, Control()->StopWhenReady());
  OAFilterState state = -1;
  EXPECT_EQ(S_OK, Control()->GetState(0, &state));
  EXPECT_EQ(State_Stopped, state);
}

TEST_F(GraphStateTest, DefaultClockIsTheSystemClockAndCanBeTurnedOff) {
  auto* filter = new CountedFilter(&destroyed_);
  auto keep = Add(filter, u"Counted");
  ComRef<IMediaFilter> media = lumora::dshow::QueryAs<IMediaFilter>(graph_.Get(), IID_IMediaFilter);
  ComRef<IReferenceClock> clock;
  ASSERT_EQ(S_OK, media->GetSyncSource(clock.Out()));
  EXPECT_FALSE(clock);
  ASSERT_EQ(S_OK, Control()->Pause());
  ASSERT_EQ(S_OK, media->GetSyncSource(clock.Out()));
  ASSERT_TRUE(clock);
  CLSID clsid = GUID_NULL;
  ComRef<IPersist> persist = lumora::dshow::QueryAs<IPersist>(clock.Get(), IID_IPersist);
  if (persist) {
    persist->GetClassID(&clsid);
    EXPECT_TRUE(clsid == CLSID_SystemClock);
  }
  ComRef<IReferenceClock> filterClock;
  ASSERT_EQ(S_OK, filter->GetSyncSource(filterClock.Out()));
  EXPECT_EQ(clock.Get(), filterClock.Get());
  ASSERT_EQ(S_OK, Control()->Stop());

  ASSERT_EQ(S_OK, media->SetSyncSource(nullptr));
  ASSERT_EQ(S_OK, Control()->Run());
  ASSERT_EQ(S_OK, media->GetSyncSource(clock.Out()));
  EXPECT_FALSE(clock);
  ASSERT_EQ(S_OK, filter->GetSyncSource(filterClock.Out()));
  EXPECT_FALSE(filterClock);
  ASSERT_EQ(S_OK, Control()->Stop());
}

TEST_F(GraphStateTest, DispatchSlotsAreNotImplemented) {
  ComRef<IMediaControl> control = Control();
  UINT count = 7;
  EXPECT_EQ(E_NOTIMPL, control->GetTypeInfoCount(&count));
  EXPECT_EQ(0u, count);
  ComRef<IDispatch> filters;
  EXPECT_EQ(E_NOTIMPL, control->get_FilterCollection(filters.Out()));
}

}  // namespace
}  // namespace graphtest
