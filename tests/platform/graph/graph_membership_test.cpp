// IFilterGraph membership: names, finding, enumerating, removing, and releasing the graph.
#include "graph_fixture.h"
#include "test_filters.h"

#include <dshow_sinks.h>

#include <set>

namespace graphtest {
namespace {

// QueryFilterInfo adds a reference to the graph it returns. It must be released here, or the graph
// would outlive the test.
std::u16string NameOf(IBaseFilter* filter) {
  FILTER_INFO info{};
  if (FAILED(filter->QueryFilterInfo(&info))) return u"";
  if (info.pGraph != nullptr) info.pGraph->Release();
  return info.achName;
}

// The result is for comparing only, as its reference is already given back. It is null when the
// filter belongs to no graph.
IFilterGraph* GraphOf(IBaseFilter* filter) {
  FILTER_INFO info{};
  filter->QueryFilterInfo(&info);
  if (info.pGraph != nullptr) info.pGraph->Release();
  return info.pGraph;
}

// Returns the filters in the enumerator's order. Each reference from Next is released at once, so
// the pointers are good only while the graph or the caller holds the filters.
std::vector<IBaseFilter*> Enumerate(IFilterGraph* graph) {
  std::vector<IBaseFilter*> seen;
  ComRef<IEnumFilters> filters;
  if (FAILED(graph->EnumFilters(filters.Out()))) return seen;
  IBaseFilter* f = nullptr;
  ULONG fetched = 0;
  while (filters->Next(1, &f, &fetched) == S_OK) {
    seen.push_back(f);
    f->Release();
  }
  return seen;
}

using GraphMembershipTest = GraphTest;

TEST_F(GraphMembershipTest, DuplicateNamesAreNumberedAsWindowsDoes) {
  auto* a = new CountedFilter(&destroyed_);
  auto* b = new CountedFilter(&destroyed_);
  auto* c = new CountedFilter(&destroyed_);
  auto* d = new CountedFilter(&destroyed_);
  // These references hold the four filters for the whole test, whatever AddFilter answers.
  ComRef<IBaseFilter> ra(a), rb(b), rc(c), rd(d);
  EXPECT_EQ(S_OK, graph_->AddFilter(a, u"Camera"));
  EXPECT_EQ(VFW_S_DUPLICATE_NAME, graph_->AddFilter(b, u"Camera"));
  EXPECT_EQ(VFW_S_DUPLICATE_NAME, graph_->AddFilter(c, u"Camera"));
  // A filter without a name is numbered too, but this is plain S_OK and not VFW_S_DUPLICATE_NAME.
  // Its number is "0001" even though "Camera 0001" exists, because the whole name is compared.
  EXPECT_EQ(S_OK, graph_->AddFilter(d, nullptr));
  EXPECT_EQ(u"Camera", NameOf(a));
  EXPECT_EQ(u"Camera 0001", NameOf(b));
  EXPECT_EQ(u"Camera 0002", NameOf(c));
  EXPECT_EQ(u"0001", NameOf(d));
  EXPECT_EQ(static_cast<IFilterGraph*>(graph_.Get()), GraphOf(a));
  // A filter that is already a member is refused, even under a new name.
  EXPECT_EQ(E_INVALIDARG, graph_->AddFilter(a, u"Again"));
  EXPECT_EQ(E_POINTER, graph_->AddFilter(nullptr, u"Nothing"));
}

TEST_F(GraphMembershipTest, FindFilterByNameFindsExactNames) {
  auto first = Add(new CountedFilter(&destroyed_), u"Decoder");
  // The second filter is stored as "Decoder 0001", which is the name the lookup below uses.
  auto second = Add(new CountedFilter(&destroyed_), u"Decoder");
  ComRef<IBaseFilter> found;
  ASSERT_EQ(S_OK, graph_->FindFilterByName(u"Decoder 0001", found.Out()));
  EXPECT_EQ(static_cast<IBaseFilter*>(second.Get()), found.Get());
  ASSERT_EQ(S_OK, graph_->FindFilterByName(u"Decoder", found.Out()));
  EXPECT_EQ(static_cast<IBaseFilter*>(first.Get()), found.Get());
  // The comparison is case-sensitive. A failed search must also leave a null pointer, where found
  // held the first filter before.
  EXPECT_EQ(VFW_E_NOT_FOUND, graph_->FindFilterByName(u"decoder", found.Out()));
  EXPECT_EQ(nullptr, found.Get());
}

TEST_F(GraphMembershipTest, EnumFiltersListsNewestFirstAndNoticesChanges) {
  auto a = Add(new CountedFilter(&destroyed_), u"A");
  auto b = Add(new CountedFilter(&destroyed_), u"B");
  auto c = Add(new CountedFilter(&destroyed_), u"C");
  EXPECT_EQ((std::vector<IBaseFilter*>{c.Get(), b.Get(), a.Get()}), Enumerate(graph_.Get()));

  ComRef<IEnumFilters> filters;
  ASSERT_EQ(S_OK, graph_->EnumFilters(filters.Out()));
  IBaseFilter* got[4] = {};
  ULONG fetched = 0;
  EXPECT_EQ(S_OK, filters->Next(1, got, &fetched));
  got[0]->Release();
  // Removing a filter makes the open enumerator stale. Next then fails until Reset, which takes up
  // the new list.
  ASSERT_EQ(S_OK, graph_->RemoveFilter(b.Get()));
  EXPECT_EQ(VFW_E_ENUM_OUT_OF_SYNC, filters->Next(1, got, &fetched));
  ASSERT_EQ(S_OK, filters->Reset());
  // Four are asked for and two are left, so Next returns S_FALSE and still hands over two
  // references, which are released below.
  EXPECT_EQ(S_FALSE, filters->Next(4, got, &fetched));
  ASSERT_EQ(2u, fetched);
  std::set<IBaseFilter*> rest{got[0], got[1]};
  EXPECT_EQ((std::set<IBaseFilter*>{a.Get(), c.Get()}), rest);
  got[0]->Release();
  got[1]->Release();
}

TEST_F(GraphMembershipTest, RemoveFilterDisconnectsAndLeavesTheGraph) {
  auto* source = new TestSource(SourceConfig{});
  auto* sink = new lumora::sinks::CaptureSink();
  auto rsource = Add(source, u"Source");
  auto rsink = Add(sink, u"Sink");
  ASSERT_EQ(S_OK, graph_->ConnectDirect(source->OutputPin(), sink->InputPin(), nullptr));
  // Unlike a single Disconnect, removing the sink breaks both ends of the link, including the
  // source pin that stays in the graph.
  ASSERT_EQ(S_OK, graph_->RemoveFilter(sink));
  EXPECT_EQ(nullptr, GraphOf(sink));
  ComRef<IPin> peer;
  EXPECT_EQ(VFW_E_NOT_CONNECTED, source->OutputPin()->ConnectedTo(peer.Out()));
  EXPECT_EQ(VFW_E_NOT_CONNECTED, sink->InputPin()->ConnectedTo(peer.Out()));
  EXPECT_EQ(VFW_E_NOT_FOUND, graph_->RemoveFilter(sink));
  EXPECT_EQ((std::vector<IBaseFilter*>{source}), Enumerate(graph_.Get()));
}

// The graph holds its members and lets them go when it is released, connected or not.
TEST_F(GraphMembershipTest, ReleasingTheGraphReleasesItsFilters) {
  // No reference to the two counted filters is kept here, so the graph alone decides when they are
  // destroyed.
  graph_->AddFilter(new CountedFilter(&destroyed_), u"One");
  graph_->AddFilter(new CountedFilter(&destroyed_), u"Two");
  auto* source = new TestSource(SourceConfig{});
  auto* sink = new lumora::sinks::CaptureSink();
  // This reference lets the sink outlive the graph, so that it can be questioned afterwards.
  ComRef<IBaseFilter> keptSink(sink);
  graph_->AddFilter(source, u"Source");
  graph_->AddFilter(sink, u"Sink");
  ASSERT_EQ(S_OK, graph_->ConnectDirect(source->OutputPin(), sink->InputPin(), nullptr));
  ASSERT_EQ(S_OK, Control()->Run());
  EXPECT_TRUE(sink->WaitForSamples(2, 5000));
  // Zero here shows that the two destructions counted below come from releasing the graph.
  EXPECT_EQ(0, destroyed_.load());
  // Drops the fixture's reference while the graph is still running. The temporary from Control()
  // is gone by now; an interface still held would keep the graph alive.
  graph_ = ComRef<IGraphBuilder>();
  EXPECT_EQ(2, destroyed_.load());
  EXPECT_EQ(nullptr, GraphOf(sink));
  EXPECT_FALSE(static_cast<CBasePin*>(sink->GetPin(0))->IsConnected());
}

}  // namespace
}  // namespace graphtest
