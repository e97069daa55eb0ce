// The session thread against a scripted library: the order of its calls, retries by count and
// interval, the health check, the notices it posts, and the host's stop, which aborts the
// library only while an attempt blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_rtsp_library.h"
#include "lumora/rtsp_receiver.h"
#include "notice_window.h"
#include "rtp/rtsp/rtsp_receiver_state.h"
#include "rtp/rtsp/rtsp_session_thread.h"
#include "rtsp_library.h"  // WaitFor

namespace {

using rtsp_receiver_test::FakeRtspLibrary;
using rtsp_receiver_test::NoticeWindow;
using rtsp_test::WaitFor;
using Calls = std::vector<std::string>;

// Runs a real session thread on gd_ with the fake library behind it. Tests change the settings in
// gd_ before Start, then watch the state, the recorded calls and the notices. The thread uses all
// three members, so TearDown must see it end before they are destroyed.
class SessionThread : public ::testing::Test {
 protected:
  void SetUp() override {
    // The calls must be in place before the thread starts, because Initialize is made during
    // StartSessionThread: the first test finds it in the history straight after SetUp.
    gd_.library = library_.Calls();
    gd_.notifyWindow = notices_.Handle();
    // Retries follow each other without a pause; a test that must not see a retry sets a long
    // interval itself.
    gd_.retryInterval = 0;
    gd_.healthCheckInterval = 1;
    gd_.timeout = 5;
    ASSERT_EQ(StartSessionThread(&gd_), S_OK);
  }

  void TearDown() override {
    // The exit is acknowledged first and the thread ends after that, so both are waited for. Only
    // then are the history and the state final, with Finalize as the last call.
    SetEvent(gd_.exitEvent);
    EXPECT_EQ(WaitForSingleObject(gd_.exitAcknowledgeEvent, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(gd_.sessionThread, 10000), WAIT_OBJECT_0);
    CloseHandle(gd_.sessionThread);
    EXPECT_EQ(library_.History().back(), "Finalize");
    EXPECT_EQ(gd_.state.load(), kRtspNoThread);
  }

  // Only signals the thread. The attempt is made over there, so a test has to wait for its effect.
  void Start() { SetEvent(gd_.startEvent); }
  bool InState(LONG state) {
    return WaitFor([&] { return gd_.state.load() == state; }, 10);
  }
  // The calls since the thread initialised the library.
  Calls Since(size_t from) {
    // One copy supplies both iterators, and the clamp turns a position past its end into an empty
    // list.
    const Calls all = library_.History();
    return Calls(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
  }

  FakeRtspLibrary library_;
  NoticeWindow notices_;
  RtspReceiverShared gd_;
};

TEST_F(SessionThread, StartHealthStopInTheirOrder) {
  EXPECT_EQ(library_.History(), Calls{"Initialize"});
  // The handle the fake's Initialize hands out.
  EXPECT_EQ(gd_.sessionHandle, 7);
  Start();
  ASSERT_TRUE(InState(kRtspDelivering));
  // Position 1 skips Initialize. The listener and the configuration must be set before the start.
  EXPECT_EQ(Since(1), (Calls{"SetCallbackListener", "SetConfigExt", "StartDelivery"}));
  EXPECT_NE(library_.LastContext(), nullptr);
  // One health check per period while delivering.
  EXPECT_TRUE(WaitFor([&] { return library_.Count("HealthCheckDemand") >= 2; }, 10));
  const size_t before = library_.History().size();
  EXPECT_TRUE(RequestSessionStop(gd_));
  // Read without waiting: the stop request returns only when the thread has gone idle.
  EXPECT_EQ(gd_.state.load(), kRtspIdle);
  EXPECT_EQ(Since(before), Calls{"StopDelivery"}) << "a delivering session is stopped, not aborted";
  EXPECT_TRUE(notices_.Notices().empty());
}

struct RetryRow {
  const char* what;
  // Retries after the first attempt, so 2 allows three attempts; -1 retries without end.
  LONG retryCount;
  std::vector<LONG> results;  // of the start attempts; the last repeats
  size_t attempts;            // made before the thread gives up (0: it never does)
  LPARAM notice;
};

// Found by GoogleTest through the argument's type, so a failure shows the row's name instead of
// its bytes.
void PrintTo(const RetryRow& row, std::ostream* out) { *out << row.what; }

class SessionRetries : public SessionThread, public ::testing::WithParamInterface<RetryRow> {};

TEST_P(SessionRetries, FailedStartsAreRetriedByCount) {
  const RetryRow& row = GetParam();
  gd_.retryCount = row.retryCount;
  // Has to show up as the TCP transport in the notice checked below.
  gd_.transportMode = 2;
  // The fake answers success once its script is empty, so the last result is repeated up to 50
  // entries to keep the attempts failing.
  std::vector<LONG> script = row.results;
  while (script.size() < 50) script.push_back(row.results.back());
  library_.ScriptStarts(script);
  Start();
  if (row.attempts != 0) {
    ASSERT_TRUE(InState(kRtspIdle));
    EXPECT_EQ(library_.Count("StartDelivery"), row.attempts);
    // Each failure is notified and followed by a stop of the library's session.
    EXPECT_EQ(library_.Count("StopDelivery"), row.attempts);
    // Fatal on a mismatch, because the next line reads the first notice.
    ASSERT_EQ(notices_.Count(row.notice), row.attempts);
    EXPECT_EQ(notices_.Notices().front().transport, static_cast<WPARAM>(kRtspNotifyTcp));
  } else {
    ASSERT_TRUE(WaitFor([&] { return library_.Count("StartDelivery") >= 5; }, 10));
    EXPECT_TRUE(RequestSessionStop(gd_));
    const size_t after = library_.Count("StartDelivery");
    // With a retry interval of 0, a thread that was still retrying would make another attempt in
    // this time.
    Sleep(100);
    EXPECT_EQ(library_.Count("StartDelivery"), after) << "no attempt after the stop";
  }
}

// The row names become test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Counts, SessionRetries,
    ::testing::Values(RetryRow{"NoRetries", 0, {RTSP_E_UNAUTHORIZED}, 1, kRtspNoticeRefused},
                      RetryRow{"TwoRetriesAgainstADeviceThatNeverAnswers", 2, {RTSP_E_TIMED_OUT}, 3, kRtspNoticeNetwork},
                      RetryRow{"WithoutEnd", -1, {RTSP_E_CANNOT_CONNECT}, 0, kRtspNoticeNetwork}),
    [](const ::testing::TestParamInfo<RetryRow>& info) { return std::string(info.param.what); });

TEST_F(SessionThread, SuccessAfterRetriesDelivers) {
  gd_.retryCount = 5;
  // Two failures, each with its own notice, then a success on the third attempt, well within the
  // five retries.
  library_.ScriptStarts({RTSP_E_UNAVAILABLE, RTSP_E_SERVER_ERROR, 0});
  Start();
  ASSERT_TRUE(InState(kRtspDelivering));
  EXPECT_EQ(library_.Count("StartDelivery"), 3u);
  EXPECT_EQ(notices_.Count(kRtspNoticeUnavailable), 1u);
  EXPECT_EQ(notices_.Count(kRtspNoticeServerError), 1u);
}

// A stop during the retries leaves the counter where it was: a later failing start makes only
// the retries that were left.
TEST_F(SessionThread, StopDuringRetriesKeepsTheRetriesUsed) {
  // Of 3 retries the first is used up by the blocked attempt. The second Start then makes its own
  // attempt and the 2 retries left: 2 + 1 + 2 = 5 calls in all.
  gd_.retryCount = 3;
  library_.ScriptStarts({RTSP_E_TIMED_OUT});
  library_.BlockStart(2);  // the first retry, once the first attempt failed
  Start();
  ASSERT_TRUE(WaitFor([&] { return library_.StartBlocked(); }, 10));
  EXPECT_TRUE(RequestSessionStop(gd_));  // aborts the blocked retry
  EXPECT_EQ(gd_.state.load(), kRtspIdle);
  EXPECT_EQ(library_.Count("Abort"), 1u);
  EXPECT_EQ(library_.Count("StartDelivery"), 2u);
  std::vector<LONG> failing(10, RTSP_E_TIMED_OUT);
  library_.ScriptStarts(failing);
  Start();
  // The state is already idle from the stop above, so the count is needed to tell that the new
  // start has run its course.
  ASSERT_TRUE(WaitFor([&] { return gd_.state.load() == kRtspIdle && library_.Count("StartDelivery") >= 5; }, 10));
  Sleep(100);
  EXPECT_EQ(library_.Count("StartDelivery"), 5u) << "the attempt of the start and the two retries left";
}

struct HealthRow {
  const char* what;
  LONG retryCount;
  LONG health;
  // Idle when no retry is left, still starting while a retry waits for its interval.
  LONG stateAfter;
  LPARAM notice;
};

void PrintTo(const HealthRow& row, std::ostream* out) { *out << row.what; }

class SessionHealth : public SessionThread, public ::testing::WithParamInterface<HealthRow> {};

TEST_P(SessionHealth, AFailedHealthCheckIsNotifiedAndRetried) {
  const HealthRow& row = GetParam();
  gd_.retryCount = row.retryCount;
  // Keeps the second row in the starting state and the count of starts at 1.
  gd_.retryInterval = 60;  // the retry after the failure does not come within the test
  library_.ScriptHealth({row.health});
  Start();
  ASSERT_TRUE(InState(kRtspDelivering));
  ASSERT_TRUE(WaitFor([&] { return notices_.Count(row.notice) == 1; }, 10));
  EXPECT_TRUE(InState(row.stateAfter));
  EXPECT_EQ(notices_.Notices().front().transport, static_cast<WPARAM>(kRtspNotifyUdp));
  const Calls calls = library_.History();
  // A failed check ends the library's session just as a failed start does.
  EXPECT_EQ(calls.back(), "StopDelivery");
  EXPECT_EQ(library_.Count("StartDelivery"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, SessionHealth,
    ::testing::Values(HealthRow{"NoRetriesGoesIdle", 0, RTSP_E_CONNECTION_LOST, kRtspIdle, kRtspNoticeNetwork},
                      HealthRow{"RetriesWaitTheirInterval", 1, RTSP_E_TIMED_OUT, kRtspStarting, kRtspNoticeNetwork}),
    [](const ::testing::TestParamInfo<HealthRow>& info) { return std::string(info.param.what); });

TEST_F(SessionThread, AStopWhileAStartBlocksAbortsItWithinTheTimeOut) {
  gd_.retryCount = 2;
  library_.BlockStart(1);
  Start();
  // The stop must meet an attempt that is really blocked, or there would be nothing to abort.
  ASSERT_TRUE(WaitFor([&] { return library_.StartBlocked(); }, 10));
  const DWORD started = GetTickCount();
  EXPECT_TRUE(RequestSessionStop(gd_));
  // The unsigned difference stays right even when the tick count wraps between the two readings.
  EXPECT_LT(GetTickCount() - started, 5000u);
  EXPECT_EQ(gd_.state.load(), kRtspIdle);
  const Calls calls = Since(1);
  // One StopDelivery follows the failed attempt, as after any failure, and the other belongs to
  // the stop request.
  EXPECT_EQ(calls, (Calls{"SetCallbackListener", "SetConfigExt", "StartDelivery", "Abort", "StopDelivery",
                          "StopDelivery"}));
  // The aborted attempt is a failure like any other.
  EXPECT_EQ(notices_.Count(kRtspNoticeOther), 1u);
}

TEST_F(SessionThread, TunnelWithoutRelayIsNotified) {
  gd_.tunnel = 1;
  gd_.retryCount = 0;
  Start();
  ASSERT_TRUE(WaitFor([&] { return library_.Count("StartDelivery") == 1; }, 10));
  EXPECT_EQ(library_.LastServer(), "127.0.0.1");
  EXPECT_EQ(library_.LastPort(), 0);
  // The fake's script is empty, so the start itself succeeds and this notice comes from the
  // tunnel. It is read without waiting, so it has to be posted before StartDelivery is called.
  EXPECT_EQ(notices_.Count(kRtspNoticeOther), 1u);
}

}  // namespace
