// ConnectDirect, Disconnect and Reconnect of the graph.
#include "graph_fixture.h"
#include "test_filters.h"

#include <dshow_sinks.h>

namespace graphtest {
namespace {

// Puts one source and one sink into the graph, unconnected, so each test starts from two free
// pins.
class GraphDirectConnectTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    source_ = new TestSource(SourceConfig{});
    sink_ = new lumora::sinks::CaptureSink();
    keep_[0] = Add<IBaseFilter>(source_, u"Source");
    keep_[1] = Add<IBaseFilter>(sink_, u"Sink");
  }

  bool Connected(IPin* pin) {
    // ConnectedTo hands out a counted reference to the peer, which the ComRef releases on return.
    ComRef<IPin> peer;
    return pin->ConnectedTo(peer.Out()) == S_OK;
  }

  // The raw pointers give access to the test classes' own methods, while keep_ holds the
  // references that keep both objects alive through the test.
  TestSource* source_ = nullptr;
  lumora::sinks::CaptureSink* sink_ = nullptr;
  ComRef<IBaseFilter> keep_[2];
};

TEST_F(GraphDirectConnectTest, ChecksPinsBeforeConnecting) {
  EXPECT_EQ(E_POINTER, graph_->ConnectDirect(nullptr, sink_->InputPin(), nullptr));
  // The pins are passed in the wrong order here, input first.
  EXPECT_EQ(VFW_E_INVALID_DIRECTION, graph_->ConnectDirect(sink_->InputPin(), source_->OutputPin(), nullptr));
  auto* outsider = new lumora::sinks::CaptureSink();
  // This filter is never added to the graph, so the reference held here is what owns it.
  ComRef<IBaseFilter> keepOutsider(outsider);
  EXPECT_EQ(VFW_E_NOT_IN_GRAPH, graph_->ConnectDirect(source_->OutputPin(), outsider->InputPin(), nullptr));
  // The source does not offer this type. The failed attempt must leave both pins free, because the
  // same two pins are connected just below.
  const CMediaType wrong = RgbVideoType(16, 16, 32);
  EXPECT_TRUE(FAILED(graph_->ConnectDirect(source_->OutputPin(), sink_->InputPin(), &wrong)));
  const CMediaType right = source_->Config().type;
  ASSERT_EQ(S_OK, graph_->ConnectDirect(source_->OutputPin(), sink_->InputPin(), &right));
  EXPECT_EQ(VFW_E_ALREADY_CONNECTED, graph_->ConnectDirect(source_->OutputPin(), sink_->InputPin(), nullptr));
}

// Windows disconnects only the pin it is given.
TEST_F(GraphDirectConnectTest, DisconnectTakesOneSideAtATime) {
  ASSERT_EQ(S_OK, graph_->ConnectDirect(source_->OutputPin(), sink_->InputPin(), nullptr));
  // After this call the sink still counts as connected although its peer has let go. A full break
  // takes one Disconnect for each pin.
  ASSERT_EQ(S_OK, graph_->Disconnect(source_->OutputPin()));
  EXPECT_FALSE(Connected(source_->OutputPin()));
  EXPECT_TRUE(Connected(sink_->InputPin()));
  ASSERT_EQ(S_OK, graph_->Disconnect(sink_->InputPin()));
  EXPECT_FALSE(Connected(sink_->InputPin()));
}

TEST_F(GraphDirectConnectTest, ReconnectRenegotiatesTheSameLink) {
  EXPECT_EQ(VFW_E_NOT_CONNECTED, graph_->Reconnect(sink_->InputPin()));
  ASSERT_EQ(S_OK, graph_->ConnectDirect(source_->OutputPin(), sink_->InputPin(), nullptr));
  // The sink's wish is changed after the link was made, so it can only show up if Reconnect
  // negotiates the allocator again. A link left as it was would fail the checks on own and on
  // cbBuffer.
  sink_->SetAllocatorMode(lumora::sinks::AllocatorMode::Own, 4, 500);
  ASSERT_EQ(S_OK, graph_->Reconnect(sink_->InputPin()));
  EXPECT_TRUE(Connected(source_->OutputPin()));
  ALLOCATOR_PROPERTIES props{};
  bool own = false;
  ASSERT_TRUE(sink_->NegotiatedAllocator(props, own));
  EXPECT_TRUE(own);  // the new connection asked the sink again
  EXPECT_GE(props.cbBuffer, 500);

  ComRef<IFilterGraph2> graph2 = lumora::dshow::QueryAs<IFilterGraph2>(graph_.Get(), IID_IFilterGraph2);
  const CMediaType right = source_->Config().type;
  // Reconnect was given the input pin and ReconnectEx gets the output pin, so either end may name
  // the link.
  ASSERT_EQ(S_OK, graph2->ReconnectEx(source_->OutputPin(), &right));
  EXPECT_TRUE(Connected(sink_->InputPin()));

  ASSERT_EQ(S_OK, Control()->Run());
  // Links cannot be rebuilt while the graph runs, so the same call that worked when stopped is now
  // refused.
  EXPECT_EQ(VFW_E_NOT_STOPPED, graph_->Reconnect(sink_->InputPin()));
  ASSERT_EQ(S_OK, Control()->Stop());
}

}  // namespace
}  // namespace graphtest
