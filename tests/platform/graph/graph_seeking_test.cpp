// IMediaSeeking and IMediaPosition of the graph, handed to the filters where streams end.
#include "graph_fixture.h"
#include "test_filters.h"

#include <control.h>

namespace graphtest {
namespace {

// Media time counts units of 100 nanoseconds, so one second is 10,000,000.
constexpr LONGLONG kSecond = 10000000;
constexpr DWORD kBoth = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards | AM_SEEKING_CanGetDuration;
// Lacks only CanSeekForwards, so the capabilities shared by both probes are exactly this set.
constexpr DWORD kFewer = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanGetDuration;

// The two probes differ in length and in capabilities, so a combined answer shows how the graph
// merged them.
class GraphSeekingTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    shortOne_ = new SeekingProbe(10 * kSecond, kBoth);
    longOne_ = new SeekingProbe(20 * kSecond, kFewer);
    keep_[0] = Add<IBaseFilter>(shortOne_, u"Short");
    keep_[1] = Add<IBaseFilter>(longOne_, u"Long");
    seeking_ = lumora::dshow::QueryAs<IMediaSeeking>(graph_.Get(), IID_IMediaSeeking);
    ASSERT_TRUE(seeking_);
  }
  void TearDown() override {
    // The interface belongs to the graph and holds a reference to it, so it is released before the
    // base class cleans up.
    seeking_ = ComRef<IMediaSeeking>();
    GraphTest::TearDown();
  }

  SeekingProbe* shortOne_ = nullptr;
  SeekingProbe* longOne_ = nullptr;
  // Keeps the probes alive for the raw pointers above, even after a test removes them from the
  // graph.
  ComRef<IBaseFilter> keep_[2];
  ComRef<IMediaSeeking> seeking_;
};

TEST_F(GraphSeekingTest, QueriesCombineTheFiltersAnswers) {
  LONGLONG duration = 0;
  ASSERT_EQ(S_OK, seeking_->GetDuration(&duration));
  // Of 10 and 20 seconds, the graph reports the longer.
  EXPECT_EQ(20 * kSecond, duration);
  DWORD caps = 0;
  ASSERT_EQ(S_OK, seeking_->GetCapabilities(&caps));
  EXPECT_EQ(kFewer, caps);
  // CheckCapabilities changes its argument. One of the two wanted flags is missing from the long
  // probe, so the answer is S_FALSE and only CanSeekAbsolute is left in wanted.
  DWORD wanted = AM_SEEKING_CanSeekForwards | AM_SEEKING_CanSeekAbsolute;
  EXPECT_EQ(S_FALSE, seeking_->CheckCapabilities(&wanted));
  EXPECT_EQ(static_cast<DWORD>(AM_SEEKING_CanSeekAbsolute), wanted);
  GUID format = GUID_NULL;
  EXPECT_EQ(S_OK, seeking_->GetTimeFormat(&format));
  EXPECT_TRUE(format == TIME_FORMAT_MEDIA_TIME);
}

TEST_F(GraphSeekingTest, CommandsReachEveryFilter) {
  LONGLONG at = 5 * kSecond;
  ASSERT_EQ(S_OK, seeking_->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning));
  EXPECT_EQ(5 * kSecond, shortOne_->current);
  EXPECT_EQ(5 * kSecond, longOne_->current);
  ASSERT_EQ(S_OK, seeking_->SetRate(2.0));
  EXPECT_EQ(2.0, shortOne_->rate);
  EXPECT_EQ(2.0, longOne_->rate);
  // A rate of zero is refused; stopping the flow is left to Pause.
  EXPECT_EQ(E_INVALIDARG, seeking_->SetRate(0.0));
}

// Windows pauses a running graph around a seek and runs it again afterwards.
TEST_F(GraphSeekingTest, SeekWhileRunningHappensPaused) {
  ASSERT_EQ(S_OK, Control()->Run());
  LONGLONG at = kSecond;
  ASSERT_EQ(S_OK, seeking_->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning));
  // The probe noted its state at the moment of the seek, which shows the pause that the host never
  // asked for.
  EXPECT_EQ(State_Paused, shortOne_->stateWhenSought);
  // Starts at a value that is no filter state, so the check below proves GetState wrote to it.
  OAFilterState state = -1;
  EXPECT_EQ(S_OK, Control()->GetState(0, &state));
  EXPECT_EQ(State_Running, state);
  ASSERT_EQ(S_OK, Control()->Stop());
}

TEST_F(GraphSeekingTest, MediaPositionSpeaksSeconds) {
  ComRef<IMediaPosition> position = lumora::dshow::QueryAs<IMediaPosition>(graph_.Get(), IID_IMediaPosition);
  ASSERT_TRUE(position);
  REFTIME length = 0;
  ASSERT_EQ(S_OK, position->get_Duration(&length));
  EXPECT_DOUBLE_EQ(20.0, length);
  ASSERT_EQ(S_OK, position->put_CurrentPosition(2.5));
  // 2.5 seconds times 10,000,000 units gives 25,000,000.
  EXPECT_EQ(25000000, shortOne_->current);
  REFTIME now = 0;
  ASSERT_EQ(S_OK, position->get_CurrentPosition(&now));
  EXPECT_DOUBLE_EQ(2.5, now);
  // 7 is neither OATRUE nor OAFALSE, so a call that writes nothing would be noticed.
  LONG forward = 7;
  ASSERT_EQ(S_OK, position->CanSeekForward(&forward));
  EXPECT_EQ(OAFALSE, forward);  // one of the two cannot
}

TEST_F(GraphSeekingTest, WithoutSeekingFiltersTheGraphCannotAnswer) {
  ASSERT_EQ(S_OK, graph_->RemoveFilter(shortOne_));
  ASSERT_EQ(S_OK, graph_->RemoveFilter(longOne_));
  LONGLONG duration = 0;
  // With no filter to ask, the duration is unknown and the call fails, but the current position is
  // still answered, as 0.
  EXPECT_EQ(E_NOTIMPL, seeking_->GetDuration(&duration));
  LONGLONG current = -1;
  EXPECT_EQ(S_OK, seeking_->GetCurrentPosition(&current));
  EXPECT_EQ(0, current);
}

}  // namespace
}  // namespace graphtest
