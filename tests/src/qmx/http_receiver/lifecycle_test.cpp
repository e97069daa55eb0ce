// The receiver's threads and states over its life: destruction and stops while a read is
// blocked end within bounds, the keep-alive thread's ticks and retries (a recorder that fails,
// one that is silent), distinct keep-alive timer names over many receivers, and the graph
// states (pausing from stopped and from running, the live source's cannot-cue pause).
#include <regex>
#include <set>
#include <thread>

#include "recorder_fixture.h"

namespace qmxrecvtest {
namespace {

using devicesim::QmxPaths;
using Clock = std::chrono::steady_clock;

// Adds nothing to RecorderTest but a suite name. Each test calls the fixture's steps itself, in
// the order recorder, receiver, settings, login, graph, so it can stop at the stage it needs or
// set a fault between two steps.
class QmxLifecycle : public RecorderTest {};

TEST_F(QmxLifecycle, DestructionDuringABlockedReadEndsWithinBounds) {
  StartRecorder();
  MakeReceiver();
  Configure();
  // A long time-out on purpose: a read that merely ran out its 60 s would miss the 10 s bound
  // below, so only an aborted read passes.
  ASSERT_EQ(receiver_->put_Timeout(60), S_OK);
  LogIn();
  BuildGraph();
  Run();
  recorder_->Faults().stall = true;
  ASSERT_EQ(receiver_->Play(const_cast<char*>("2010/05/01 12:00:00")), S_OK);
  ASSERT_TRUE(WaitUntil([&] { return !recorder_->RequestsFor(QmxPaths::kPlayStream).empty(); }, 10000));
  // The recorder having the request does not yet mean the receiver is waiting on the reply; the
  // pause gives its thread time to block in the read.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto before = Clock::now();
  ReleaseAll();
  // The exit aborts the read: far inside the 60 s time-out and the 30 s thread wait.
  EXPECT_LT(Clock::now() - before, std::chrono::seconds(10));
}

TEST_F(QmxLifecycle, DestructionWhileAKeepAliveIsBlockedEndsWithinBounds) {
  StartRecorder();
  MakeReceiver();
  Configure();
  ASSERT_EQ(receiver_->put_Timeout(60), S_OK);
  LogIn();
  // Set only after LogIn, which needs the recorder's answers. From here the first keep-alive
  // request arrives but gets no reply.
  recorder_->Faults().unresponsive = true;
  ASSERT_EQ(receiver_->put_KeepAlive(TRUE), S_OK);
  ASSERT_TRUE(recorder_->WaitForRequests(QmxPaths::kKeepAlive, 1, std::chrono::milliseconds(10000)));
  BOOL running = FALSE;
  receiver_->get_KeepAlive(&running);
  EXPECT_TRUE(running);
  const auto before = Clock::now();
  ReleaseAll();
  EXPECT_LT(Clock::now() - before, std::chrono::seconds(10));
  // Cleared only after the measured release, so that an answer cannot be what ended the blocked
  // request.
  recorder_->Faults().unresponsive = false;
}

TEST_F(QmxLifecycle, KeepAliveTicksAtOnceThenEachIntervalAndRetriesAFailedTick) {
  StartRecorder();
  MakeReceiver();
  Configure();
  LogIn();
  ASSERT_EQ(receiver_->put_KeepAliveInterval(1), S_OK);
  ASSERT_EQ(receiver_->put_RetryCount(2), S_OK);
  ASSERT_EQ(receiver_->put_RetryInterval(0), S_OK);
  const auto start = Clock::now();
  ASSERT_EQ(receiver_->put_KeepAlive(TRUE), S_OK);
  ASSERT_TRUE(recorder_->WaitForRequests(QmxPaths::kKeepAlive, 1, std::chrono::milliseconds(5000)));
  // 900 ms is less than the 1 s interval, so a thread that waited one interval before its first
  // tick would fail here.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(900)) << "the first tick comes at once";
  ASSERT_TRUE(recorder_->WaitForRequests(QmxPaths::kKeepAlive, 3, std::chrono::milliseconds(10000)));
  // Three requests are the ticks at about 0, 1 and 2 s; 1800 ms allows 200 ms of timer slack.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1800)) << "then one a second";
  EXPECT_EQ(receiver_->put_KeepAlive(TRUE), S_OK);  // running already: unchanged
  ASSERT_EQ(receiver_->put_KeepAlive(FALSE), S_OK);
  BOOL running = TRUE;
  receiver_->get_KeepAlive(&running);
  EXPECT_FALSE(running);
  // A failing recorder: each tick, then RetryCount retries at once (a retry interval of 0),
  // then quiet until the next tick.
  recorder_->SetStatusOverride(QmxPaths::kKeepAlive, 500);
  // The counts below are totals, so the ticks of the first half must not be among them.
  recorder_->ClearRequests();
  ASSERT_EQ(receiver_->put_KeepAlive(TRUE), S_OK);
  for (size_t ticks = 1; ticks <= 2; ++ticks) {
    ASSERT_TRUE(recorder_->WaitForRequests(QmxPaths::kKeepAlive, 3 * ticks, std::chrono::milliseconds(5000)));
    // One tick and its 2 retries make 3 requests, so the totals are 3 and then 6. The 400 ms wait
    // would show a fourth request, yet ends before the next tick is due 1 s after the last.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(recorder_->RequestsFor(QmxPaths::kKeepAlive).size(), 3 * ticks);
  }
  ASSERT_EQ(receiver_->put_KeepAlive(FALSE), S_OK);
  recorder_->ClearRequests();
  // Longer than the 1 s interval, so a thread still running would have sent at least one request.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  EXPECT_TRUE(recorder_->RequestsFor(QmxPaths::kKeepAlive).empty());
}

TEST_F(QmxLifecycle, KeepAliveLivesThroughASilentRecorderAndGoesOnWhenItAnswers) {
  StartRecorder();
  MakeReceiver();
  Configure();
  LogIn();
  ASSERT_EQ(receiver_->put_KeepAliveInterval(1), S_OK);
  ASSERT_EQ(receiver_->put_Timeout(1), S_OK);
  recorder_->Faults().unresponsive = true;
  ASSERT_EQ(receiver_->put_KeepAlive(TRUE), S_OK);
  // With a 1 s time-out, a third request shows that the thread outlived the unanswered ones before
  // it.
  ASSERT_TRUE(recorder_->WaitForRequests(QmxPaths::kKeepAlive, 3, std::chrono::milliseconds(15000)));
  recorder_->Faults().unresponsive = false;
  // Session 123 exists because LogIn opened it; without it the dereference would be invalid. The
  // count is taken after the fault is cleared, and a rise of two shows the ticks continuing rather
  // than a single late one.
  const int before = recorder_->Session("123")->keepAlives;
  ASSERT_TRUE(WaitUntil([&] { return recorder_->Session("123")->keepAlives >= before + 2; }, 15000));
  BOOL running = FALSE;
  receiver_->get_KeepAlive(&running);
  EXPECT_TRUE(running);
  const auto stop = Clock::now();
  ASSERT_EQ(receiver_->put_KeepAlive(FALSE), S_OK);
  EXPECT_LT(Clock::now() - stop, std::chrono::seconds(10));
}

TEST_F(QmxLifecycle, WithoutAKeepAliveUrlTheSwitchDoesNothing) {
  StartRecorder();
  MakeReceiver();
  Configure();
  ClearUrl("KeepAliveUrl");
  ASSERT_EQ(receiver_->put_KeepAlive(TRUE), S_OK);
  // Starts as TRUE so that the getter must write FALSE; put_KeepAlive returns S_OK here too and
  // does not tell the cases apart.
  BOOL running = TRUE;
  receiver_->get_KeepAlive(&running);
  EXPECT_FALSE(running);
}

TEST_F(QmxLifecycle, EveryReceiverDrawsATimerNameOfItsOwn) {
  std::vector<CQmxHttpReceiver*> filters;
  std::set<std::string> names;
  const std::regex form("HTTP_KEEP_ALIVE_TIMER_[0-9A-F]+");
  for (int i = 0; i < 48; ++i) {
    HRESULT hr = S_OK;
    auto* filter = static_cast<CQmxHttpReceiver*>(CQmxHttpReceiver::CreateInstance(nullptr, &hr));
    ASSERT_EQ(hr, S_OK);
    // A DirectShow object is created with a reference count of zero, so the test takes the first
    // reference itself. The Release at the end balances it. All 48 receivers stay alive until
    // then, so the names are compared among receivers that exist together.
    static_cast<IBaseFilter*>(filter)->AddRef();
    filters.push_back(filter);
    const std::string name = filter->KeepAliveTimerName();
    EXPECT_TRUE(std::regex_match(name, form)) << name;
    names.insert(name);
  }
  // The set drops duplicates, so the sizes agree only if no two names are equal.
  EXPECT_EQ(names.size(), filters.size());
  for (CQmxHttpReceiver* filter : filters) static_cast<IBaseFilter*>(filter)->Release();
}

TEST_F(QmxLifecycle, GraphStatesFromStoppedPausedAndRunning) {
  StartRecorder();
  MakeReceiver();
  Configure();
  LogIn();
  BuildGraph();
  FILTER_STATE state = State_Running;
  EXPECT_EQ(filterUnknown_->GetState(0, &state), S_OK);
  EXPECT_EQ(state, State_Stopped);
  EXPECT_EQ(filterUnknown_->GetState(0, nullptr), E_POINTER);
  // Paused from stopped: the filter asks the graph, which asks the filters again.
  ASSERT_TRUE(SUCCEEDED(control_->Pause()));
  // VFW_S_CANT_CUE is a success code: the state is still written, and it tells the graph not to
  // wait for a first sample while paused.
  EXPECT_EQ(filterUnknown_->GetState(0, &state), VFW_S_CANT_CUE);
  EXPECT_EQ(state, State_Paused);
  OAFilterState graphState = State_Stopped;
  EXPECT_EQ(control_->GetState(100, &graphState), VFW_S_CANT_CUE);
  ASSERT_TRUE(SUCCEEDED(control_->Run()));
  ASSERT_EQ(receiver_->Play(const_cast<char*>("2010/05/01 12:00:00")), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(2, 10000));
  // Paused from running, while frames flow: a flush goes downstream.
  const int flushes = sink_->BeginFlushCount();
  ASSERT_TRUE(SUCCEEDED(control_->Pause()));
  // Exactly one more begin and one more end: a second flush, or a begin left without its end,
  // would fail.
  EXPECT_EQ(sink_->BeginFlushCount(), flushes + 1);
  EXPECT_EQ(sink_->EndFlushCount(), flushes + 1);
  ASSERT_TRUE(SUCCEEDED(control_->Run()));
  // Counted after the restart, so the two further samples show that delivery goes on after the
  // flush without a new Play.
  const size_t running = sink_->SampleCount();
  EXPECT_TRUE(sink_->WaitForSamples(running + 2, 10000));
  // Stopped while running, then destroyed.
  const auto before = Clock::now();
  StopGraph();
  ReleaseAll();
  EXPECT_LT(Clock::now() - before, std::chrono::seconds(10));
}

TEST_F(QmxLifecycle, AGraphPausedAndStoppedBeforeAnyCommandStops) {
  StartRecorder();
  MakeReceiver();
  Configure();
  BuildGraph();
  // Runs with no login and no Play, so the pause and the stop meet a pin that has had no stream to
  // deliver.
  ASSERT_TRUE(SUCCEEDED(control_->Run()));
  ASSERT_TRUE(SUCCEEDED(control_->Pause()));
  const auto before = Clock::now();
  StopGraph();
  EXPECT_LT(Clock::now() - before, std::chrono::seconds(5)) << "no delivery timer was ever set";
}

}  // namespace
}  // namespace qmxrecvtest
