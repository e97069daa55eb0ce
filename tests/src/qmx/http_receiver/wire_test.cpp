// Each command's request on the wire, byte for byte (the TEMP stamp checked and taken off):
// the URL the host gave, then UID, login and TIMEF after "?" or "&"; the play time each one
// carries; the retry rule with the test's clock; SendPlayRequests 0.
#include <ctime>

#include "recorder_fixture.h"

namespace qmxrecvtest {
namespace {

using devicesim::QmxPaths;
using Q = IQmxHttpReceiver;

// TIMEF of the current time, and of a second earlier (the request may fall across a second).
std::vector<std::string> NowTimeF() {
  std::vector<std::string> texts;
  const time_t now = std::time(nullptr);
  for (time_t t : {now, now - 1}) {
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%y%m%d%H%M%S00", &utc);
    texts.push_back(text);
  }
  return texts;
}

class QmxWire : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    StartRecorder();
    MakeReceiver(&clock_);
    Configure();
  }
  // The one request of `path` since the last call, or a note that there was none or several.
  std::string Only(const char* path) {
    const std::vector<std::string> targets = Targets(*recorder_, path);
    recorder_->ClearRequests();
    if (targets.size() != 1) return std::to_string(targets.size()) + " requests";
    return targets[0];
  }
  HRESULT PlayAt(const char* time) { return receiver_->Play(const_cast<char*>(time)); }

  FakeClock clock_;
};

TEST_F(QmxWire, WithoutASessionTheRequestsSayUidMinusOne) {
  // A recorder that takes any session, so that the request goes through.
  ReleaseAll();
  devicesim::QmxRecorderConfig config;
  config.checkSession = false;
  StartRecorder(config);
  MakeReceiver(&clock_);
  Configure();
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  const std::string target = Only(QmxPaths::kLiveStart);
  const std::vector<std::string> now = NowTimeF();
  EXPECT_TRUE(target == "/qmx/cgi-bin/live_start.cgi?UID=-1&TIMEF=" + now[0] ||
              target == "/qmx/cgi-bin/live_start.cgi?UID=-1&TIMEF=" + now[1])
      << target;
  // No UID: the live stop is not sent, nor is the play stop.
  ASSERT_EQ(receiver_->StopLive(), S_OK);
  EXPECT_EQ(Only(QmxPaths::kLiveStop), "0 requests");
}

TEST_F(QmxWire, PlaybackRequestsOfEachState) {
  LogIn();
  recorder_->ClearRequests();
  // From stopped (idle), with a time: the play-from-time request with its fraction.
  ASSERT_EQ(PlayAt("2010/05/01 12:00:00:50"), S_OK);
  EXPECT_EQ(Only(QmxPaths::kPlayFromTime), "/qmx/cgi-bin/play_time.cgi?UID=123&TIMEF=10050112000050");
  // While playing: the direction request with the play time.
  ASSERT_EQ(PlayAt("2010/05/01 12:00:05:500"), S_OK);
  EXPECT_EQ(Only(QmxPaths::kForward), "/qmx/cgi-bin/forward.cgi?UID=123&TIMEF=10050112000550");
  ASSERT_EQ(receiver_->put_PlayDirection(2), S_OK);
  ASSERT_EQ(PlayAt("2010/05/01 12:00:05:5"), S_OK);
  EXPECT_EQ(Only(QmxPaths::kReverse), "/qmx/cgi-bin/reverse.cgi?UID=123&TIMEF=10050112000505");
  ASSERT_EQ(receiver_->put_PlaySpeed(4.0), S_OK);
  ASSERT_EQ(PlayAt("2010/5/1 12:00:05:1500"), S_OK);
  EXPECT_EQ(Only(QmxPaths::kFastReverse), "/qmx/cgi-bin/fast_reverse.cgi?SPEED=4&UID=123&TIMEF=10050112000599");
  ASSERT_EQ(receiver_->put_PlayDirection(1), S_OK);
  ASSERT_EQ(PlayAt(""), S_OK);  // without a time: the current time
  const std::string fast = Only(QmxPaths::kFastForward);
  EXPECT_TRUE(fast == "/qmx/cgi-bin/fast_forward.cgi?SPEED=4&UID=123&TIMEF=" + NowTimeF()[0] ||
              fast == "/qmx/cgi-bin/fast_forward.cgi?SPEED=4&UID=123&TIMEF=" + NowTimeF()[1])
      << fast;
  ASSERT_EQ(receiver_->StopPlay(), S_OK);
  EXPECT_EQ(Only(QmxPaths::kPlayStop), "/qmx/cgi-bin/play_stop.cgi?UID=123");
  // From stopped, at a fast speed with a time: no start request (the fast URLs carry no time).
  ASSERT_EQ(PlayAt("2010/05/01 12:00:00"), S_OK);
  EXPECT_EQ(filter_->PlayState(), kQmxStatePlaying);
  EXPECT_EQ(Only(QmxPaths::kPlayFromTime), "0 requests");
  ASSERT_EQ(receiver_->StopPlay(), S_OK);
  ASSERT_EQ(receiver_->put_PlaySpeed(1.0), S_OK);
  // From stopped, without a time: the play request with the UID alone.
  ASSERT_EQ(PlayAt(nullptr), S_OK);
  EXPECT_EQ(Only(QmxPaths::kPlay), "/qmx/cgi-bin/play.cgi?UID=123");
}

TEST_F(QmxWire, StepRequestsCarryTheShownPicture) {
  LogIn();
  ASSERT_EQ(receiver_->put_PlayTime(const_cast<char*>("2010/05/01 12:00:30:12")), S_OK);
  recorder_->ClearRequests();
  ASSERT_EQ(receiver_->StepForward(), S_OK);
  // The picture the steps count from is the one put_PlayTime set; its number byte is 0.
  EXPECT_EQ(Only(QmxPaths::kStepForward), "/qmx/cgi-bin/step_forward.cgi?UID=123&TIMEF=10050112003000");
  ASSERT_EQ(receiver_->FlushQueue(), S_OK);
  ASSERT_EQ(receiver_->StepBackward(), S_OK);
  EXPECT_EQ(Only(QmxPaths::kStepBackward), "/qmx/cgi-bin/step_backward.cgi?UID=123&TIMEF=10050112003000");
  ASSERT_EQ(receiver_->StepForwardByTime(), S_OK);
  // No frame shown yet: no rate, one second on.
  EXPECT_EQ(Only(QmxPaths::kStepForwardByTime), "/qmx/cgi-bin/step_forward_time.cgi?UID=123&TIMEF=10050112003100");
  ASSERT_EQ(receiver_->StepBackwardByTime(), S_OK);
  EXPECT_EQ(Only(QmxPaths::kStepBackwardByTime), "/qmx/cgi-bin/step_backward_time.cgi?UID=123&TIMEF=10050112002900");
}

TEST_F(QmxWire, LoginLogoutAndKeepAliveRequests) {
  LogIn();
  ASSERT_EQ(receiver_->put_KeepAliveInterval(600), S_OK);
  ASSERT_EQ(receiver_->put_KeepAlive(TRUE), S_OK);
  ASSERT_TRUE(recorder_->WaitForRequests(QmxPaths::kKeepAlive, 1, std::chrono::milliseconds(10000)));
  ASSERT_EQ(receiver_->put_KeepAlive(FALSE), S_OK);
  EXPECT_EQ(Only(QmxPaths::kKeepAlive), "/qmx/cgi-bin/alive.cgi?UID=123");
  ASSERT_EQ(receiver_->Logout(), S_OK);
  EXPECT_EQ(Only(QmxPaths::kLogout), "/qmx/cgi-bin/logout.cgi?UID=123");
  EXPECT_EQ(Uid(), "");
  EXPECT_TRUE(recorder_->Sessions().empty());
  // Without a session, no logout is sent.
  ASSERT_EQ(receiver_->Logout(), S_OK);
  EXPECT_EQ(Only(QmxPaths::kLogout), "0 requests");
}

TEST_F(QmxWire, SendPlayRequestsZeroSendsNothingYetMovesTheState) {
  LogIn();
  ASSERT_EQ(receiver_->put_SendPlayRequests(0), S_OK);
  recorder_->ClearRequests();
  ASSERT_EQ(PlayAt("2010/05/01 12:00:00"), S_OK);
  EXPECT_EQ(filter_->PlayState(), kQmxStatePlaying);
  ASSERT_EQ(receiver_->StopPlay(), S_OK);
  EXPECT_EQ(filter_->PlayState(), kQmxStateStopped);
  ASSERT_EQ(receiver_->StepForwardByTime(), S_OK);
  EXPECT_EQ(filter_->PlayState(), kQmxStateStepping);
  for (const devicesim::RecordedRequest& request : recorder_->Requests()) {
    EXPECT_EQ(request.path.find("/qmx/cgi-bin/"), std::string::npos) << request.target;
  }
  // Live view is no play request: it is still sent.
  ASSERT_EQ(receiver_->StopPlay(), S_OK);
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  EXPECT_EQ(Targets(*recorder_, QmxPaths::kLiveStart).size(), 1u);
}

TEST_F(QmxWire, RetriesAsTheRetryCountSaysWithTheIntervalBetween) {
  LogIn();
  ASSERT_EQ(receiver_->put_RetryInterval(7), S_OK);
  recorder_->SetStatusOverride(QmxPaths::kLiveStart, 500);
  recorder_->SetStatusOverride(QmxPaths::kFastForward, 500);
  recorder_->SetStatusOverride(QmxPaths::kLogout, 500);
  struct Case {
    LONG retryCount;
    size_t attempts;
  } const cases[] = {{-1, 1}, {0, 1}, {2, 3}};
  for (const Case& c : cases) {
    ASSERT_EQ(receiver_->put_RetryCount(c.retryCount), S_OK);
    recorder_->ClearRequests();
    clock_.ClearPauses();
    const LONG before = filter_->PlayState();
    EXPECT_EQ(receiver_->StartLive(), S_FALSE) << c.retryCount;
    EXPECT_EQ(recorder_->RequestsFor(QmxPaths::kLiveStart).size(), c.attempts) << c.retryCount;
    EXPECT_EQ(clock_.Pauses(), std::vector<DWORD>(c.attempts - 1, 7000)) << c.retryCount;
    EXPECT_EQ(filter_->PlayState(), before);
    // The fast play requests follow the same rule, and answer E_FAIL when used up.
    ASSERT_EQ(receiver_->put_PlaySpeed(4.0), S_OK);
    ASSERT_EQ(receiver_->Play(nullptr), S_OK);  // the start request
    clock_.ClearPauses();
    recorder_->ClearRequests();
    EXPECT_EQ(receiver_->Play(nullptr), E_FAIL);
    EXPECT_EQ(recorder_->RequestsFor(QmxPaths::kFastForward).size(), c.attempts);
    EXPECT_EQ(clock_.Pauses(), std::vector<DWORD>(c.attempts - 1, 7000));
    ASSERT_EQ(receiver_->StopPlay(), S_OK);
    ASSERT_EQ(receiver_->put_PlaySpeed(1.0), S_OK);
  }
  // Logout makes a single attempt whatever the count.
  recorder_->ClearRequests();
  EXPECT_EQ(receiver_->Logout(), E_FAIL);
  EXPECT_EQ(recorder_->RequestsFor(QmxPaths::kLogout).size(), 1u);
  EXPECT_EQ(Uid(), "123");
}

TEST_F(QmxWire, TheLiveStopIsOneQuickAttemptThatLeavesTheSettingsAlone) {
  LogIn();
  ASSERT_EQ(receiver_->put_RetryCount(5), S_OK);
  ASSERT_EQ(receiver_->put_RetryInterval(9), S_OK);
  ASSERT_EQ(receiver_->put_Timeout(7), S_OK);
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  recorder_->SetStatusOverride(QmxPaths::kLiveStop, 500);
  clock_.ClearPauses();
  recorder_->ClearRequests();
  EXPECT_EQ(receiver_->StopLive(), S_OK);
  EXPECT_EQ(recorder_->RequestsFor(QmxPaths::kLiveStop).size(), 1u);
  EXPECT_TRUE(clock_.Pauses().empty());
  LONG value = 0;
  receiver_->get_RetryCount(&value);
  EXPECT_EQ(value, 5);
  receiver_->get_RetryInterval(&value);
  EXPECT_EQ(value, 9);
  receiver_->get_Timeout(&value);
  EXPECT_EQ(value, 7);
}

TEST_F(QmxWire, UrlsNoClientCarriesAreRefusedWithoutARequest) {
  LogIn();
  // 249 characters: the setting takes it, but its query with the parameters would pass 255.
  SetUrl("LiveStartUrl", recorder_->Url("/?" + std::string(249 - recorder_->Url("/?").size(), 'x')));
  recorder_->ClearRequests();
  EXPECT_EQ(receiver_->StartLive(), S_FALSE);
  EXPECT_TRUE(recorder_->Requests().empty());
  EXPECT_EQ(filter_->PlayState(), kQmxStateIdle);
}

}  // namespace
}  // namespace qmxrecvtest
