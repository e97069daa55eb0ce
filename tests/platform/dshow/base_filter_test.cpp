// CBaseFilter's graph membership, information and events.
#include <gtest/gtest.h>

#include "support/com_ptr.h"
#include "support/test_graph.h"
#include "support/test_media.h"
#include "support/test_sink.h"

namespace lumora::test {
namespace {

TEST(BaseFilterTest, NotifyEventOutsideAGraphDoesNothingAndSucceeds) {
  ComPtr<TestSink> sink = ComPtr<TestSink>::Adopt(new TestSink());
  EXPECT_EQ(S_OK, sink->NotifyEvent(EC_USER + 1, 5, 0));
}

TEST(BaseFilterTest, NotifyEventReachesTheGraphsSinkAndCompleteNamesTheFilter) {
  TestGraph* graph = TestGraph::Create();
  ComPtr<TestSink> sink = ComPtr<TestSink>::Adopt(new TestSink());
  ASSERT_EQ(S_OK, sink->JoinFilterGraph(graph, u"Sink"));
  EXPECT_EQ(S_OK, sink->NotifyEvent(EC_USER + 2, 10054, 3));
  EXPECT_EQ(S_OK, sink->NotifyEvent(EC_COMPLETE, S_OK, 0));
  const std::vector<RecordedEvent> events = graph->Events();
  ASSERT_EQ(2u, events.size());
  EXPECT_EQ(EC_USER + 2, events[0].code);
  EXPECT_EQ(10054, events[0].param1);
  EXPECT_EQ(3, events[0].param2);
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(sink.Get())), events[1].param2);
  ASSERT_EQ(S_OK, sink->JoinFilterGraph(nullptr, nullptr));
  EXPECT_EQ(S_OK, sink->NotifyEvent(EC_USER + 3, 0, 0));
  EXPECT_EQ(2u, graph->Events().size());
  graph->Release();
}

TEST(BaseFilterTest, QueryFilterInfoGivesTheGraphsNameAndTheGraph) {
  TestGraph* graph = TestGraph::Create();
  ComPtr<TestSink> sink = ComPtr<TestSink>::Adopt(new TestSink());
  FILTER_INFO info{};
  ASSERT_EQ(S_OK, sink->QueryFilterInfo(&info));
  EXPECT_EQ(0, info.achName[0]);
  EXPECT_EQ(nullptr, info.pGraph);
  ASSERT_EQ(S_OK, sink->JoinFilterGraph(graph, u"Capture Sink 0001"));
  ASSERT_EQ(S_OK, sink->QueryFilterInfo(&info));
  EXPECT_EQ(0, lumora::wtext::Compare(info.achName, u"Capture Sink 0001"));
  EXPECT_EQ(static_cast<IFilterGraph*>(graph), info.pGraph);
  info.pGraph->Release();
  sink->JoinFilterGraph(nullptr, nullptr);
  graph->Release();
}

TEST(BaseFilterTest, AnswersItsInterfacesAndClass) {
  ComPtr<TestSink> sink = ComPtr<TestSink>::Adopt(new TestSink());
  for (const IID* iid : {&IID_IBaseFilter, &IID_IMediaFilter, &IID_IPersist, &IID_IAMovieSetup, &IID_IUnknown}) {
    ComPtr<IUnknown> got;
    EXPECT_EQ(S_OK, sink->QueryInterface(*iid, got.OutVoid()));
  }
  ComPtr<IUnknown> none;
  EXPECT_EQ(E_NOINTERFACE, sink->QueryInterface(IID_IPin, none.OutVoid()));
  CLSID clsid = GUID_NULL;
  ASSERT_EQ(S_OK, sink->GetClassID(&clsid));
  EXPECT_EQ(CLSID_TestSink, clsid);
  LPWSTR vendor = nullptr;
  EXPECT_EQ(E_NOTIMPL, sink->QueryVendorInfo(&vendor));
  // No set-up data: nothing to register.
  EXPECT_EQ(S_FALSE, sink->Register());
}

TEST(BaseFilterTest, PinReferencesAreTheFiltersReferences) {
  TestSink* sink = new TestSink();
  sink->AddRef();
  IPin* pin = sink->InputPin();
  EXPECT_EQ(2u, pin->AddRef());
  EXPECT_EQ(1u, pin->Release());
  ComPtr<IMemInputPin> memInput;
  ASSERT_EQ(S_OK, pin->QueryInterface(IID_IMemInputPin, memInput.OutVoid()));
  memInput.Reset();
  EXPECT_EQ(0u, sink->Release());
}

}  // namespace
}  // namespace lumora::test
