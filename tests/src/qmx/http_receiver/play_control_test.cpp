// The play-state machine against a plant that records what is asked of it: every command
// from every play state (which request, which state and thread command it leaves, what the
// host is told), requests used up, the step flag, the play time the steps count from.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "qmx/http_receiver/qmx_play_control.h"

namespace {

const char* RequestName(QmxCommandRequest request) {
  switch (request) {
    case QmxCommandRequest::kLiveStart: return "live start";
    case QmxCommandRequest::kLiveStop: return "live stop";
    case QmxCommandRequest::kPlayFromTime: return "play from time";
    case QmxCommandRequest::kPlay: return "play";
    case QmxCommandRequest::kForward: return "forward";
    case QmxCommandRequest::kReverse: return "reverse";
    case QmxCommandRequest::kFastForward: return "fast forward";
    case QmxCommandRequest::kFastReverse: return "fast reverse";
    case QmxCommandRequest::kPlayStop: return "play stop";
    case QmxCommandRequest::kStepForward: return "step forward";
    case QmxCommandRequest::kStepBackward: return "step backward";
    case QmxCommandRequest::kStepForwardByTime: return "step forward by time";
    case QmxCommandRequest::kStepBackwardByTime: return "step backward by time";
    case QmxCommandRequest::kLogout: return "logout";
  }
  return "?";
}

class RecordingPlant final : public IQmxPlayPlant {
 public:
  std::vector<std::string> calls;
  std::vector<QmxPlayTime> times;  // of each request
  std::map<QmxCommandRequest, bool> usedUp;
  BOOL uid = TRUE;
  BOOL liveStopUrl = TRUE;
  BOOL logoutUrl = TRUE;
  BOOL loginUrl = TRUE;
  LONG direction = 1;
  LONG speed = 1;
  LONG queued = 0;
  QmxShownPicture shown{1272715200, 4, 30000000, 7};
  QmxPlayWords* words = nullptr;
  LONG stateAtDelivery = -1;

  QmxRequestOutcome Request(QmxCommandRequest request, const QmxPlayTime& time) override {
    calls.push_back(std::string("request ") + RequestName(request));
    times.push_back(time);
    return usedUp[request] ? QmxRequestOutcome::kUsedUp : QmxRequestOutcome::kDone;
  }
  BOOL HasUid() override { return uid; }
  BOOL HasLiveStopUrl() override { return liveStopUrl; }
  BOOL HasLogoutUrl() override { return logoutUrl; }
  BOOL HasLoginUrl() override { return loginUrl; }
  void ClearUid() override {
    calls.push_back("clear uid");
    uid = FALSE;
  }
  LONG PlayDirection() override { return direction; }
  LONG PlaySpeed() override { return speed; }
  LONG QueuedFrames() override { return queued; }
  void FlushQueue() override {
    calls.push_back("flush");
    queued = 0;
  }
  void ArmDeliveryTimer(LONGLONG) override {}
  void Signal(QmxThreadEvent event) override {
    static const char* const names[] = {"start", "step", "pause", "stop"};
    calls.push_back(std::string("signal ") + names[static_cast<int>(event)]);
  }
  void ExpectDelivery() override {}
  void WaitForAcknowledgement() override { calls.push_back("wait"); }
  void WaitForDelivery() override {
    stateAtDelivery = words->playState;
    calls.push_back("wait delivery");
    if (queued > 0) --queued;
  }
  void AbortStreamTransfer() override { calls.push_back("abort stream"); }
  void AbortCommandTransfer() override { calls.push_back("abort command"); }
  QmxShownPicture ShownPicture() override { return shown; }
};

struct Rig {
  QmxPlayWords words;
  RecordingPlant plant;
  CQmxPlayControl control{words, plant};
  explicit Rig(LONG state, LONG command = kQmxCommandNone) {
    words.playState = state;
    words.threadCommand = command;
    plant.words = &words;
  }
};

enum class Command { kStartLive, kStopLive, kPlay, kPlayAt, kStopPlay, kPause, kStep, kStepByTime, kResume, kLogout };

HRESULT Issue(Rig& rig, Command command) {
  switch (command) {
    case Command::kStartLive: return rig.control.StartLive();
    case Command::kStopLive: return rig.control.StopLive();
    case Command::kPlay: return rig.control.Play(FALSE, {});
    case Command::kPlayAt: return rig.control.Play(TRUE, {1272715200, 50});
    case Command::kStopPlay: return rig.control.StopPlay();
    case Command::kPause: return rig.control.Pause();
    case Command::kStep: return rig.control.Step(TRUE);
    case Command::kStepByTime: return rig.control.StepByTime(TRUE);
    case Command::kResume: return rig.control.Resume();
    case Command::kLogout: return rig.control.Logout();
  }
  return E_UNEXPECTED;
}

constexpr LONG kIdle = kQmxStateIdle, kLive = kQmxStateLive, kPlaying = kQmxStatePlaying, kStopped = kQmxStateStopped,
               kPaused = kQmxStatePaused, kStepping = kQmxStateStepping, kPending = kQmxStateResumePending;
constexpr LONG kAll[] = {kIdle, kLive, kPlaying, kStopped, kPaused, kStepping, kPending};

// What a command does from one state: the result, the state it leaves (-1: as it was), and
// its calls joined by ", ".
struct Row {
  Command command;
  LONG from;
  HRESULT result;
  LONG to;
  const char* calls;
};

std::string Joined(const std::vector<std::string>& calls) {
  std::string text;
  for (const std::string& call : calls) text += (text.empty() ? "" : ", ") + call;
  return text;
}

TEST(QmxPlayControl, EveryCommandFromEveryState) {
  std::vector<Row> rows;
  for (LONG from : kAll) {
    const bool liveOrPaused = from == kPlaying || from == kPaused;
    rows.push_back({Command::kStartLive, from, liveOrPaused ? S_FALSE : S_OK, liveOrPaused ? -1 : kLive,
                    liveOrPaused ? "flush" : "flush, request live start, signal start"});
    rows.push_back({Command::kStopLive, from, liveOrPaused ? S_FALSE : S_OK, liveOrPaused ? -1 : kStopped,
                    liveOrPaused            ? ""
                    : from == kStopped ? "abort command, request live stop"
                                       : "signal stop, wait, abort command, request live stop"});
    rows.push_back({Command::kPlay, from, from == kLive ? S_FALSE : S_OK, from == kLive ? -1 : kPlaying,
                    from == kLive                          ? ""
                    : from == kIdle || from == kStopped ? "request play, signal start"
                                                        : "request forward, signal start"});
    rows.push_back({Command::kStopPlay, from, from == kLive ? S_FALSE : S_OK, from == kLive || from == kStopped ? -1 : kStopped,
                    from == kLive || from == kStopped ? "" : "signal stop, abort stream, wait, request play stop"});
    rows.push_back({Command::kPause, from, from == kLive ? S_FALSE : S_OK, from == kLive || from == kPaused ? -1 : kPaused,
                    from == kLive || from == kPaused ? "" : "signal pause, wait"});
    rows.push_back({Command::kStep, from, from == kLive ? S_FALSE : S_OK, from == kLive ? -1 : kPaused,
                    from == kLive     ? ""
                    : from == kPaused ? "request step forward, signal step, wait"
                                      : "signal pause, wait, request step forward, signal step, wait"});
    rows.push_back({Command::kStepByTime, from, from == kLive ? S_FALSE : S_OK, from == kLive ? -1 : kStepping,
                    from == kLive ? "" : "request step forward by time, signal step, wait"});
    rows.push_back({Command::kLogout, from, S_OK, from == kStopped ? -1 : kStopped,
                    from == kStopped ? "request logout, clear uid"
                                     : "signal stop, abort stream, wait, request logout, clear uid"});
  }
  for (const Row& row : rows) {
    Rig rig(row.from);
    const HRESULT result = Issue(rig, row.command);
    EXPECT_EQ(result, row.result) << static_cast<int>(row.command) << " from " << row.from;
    EXPECT_EQ(rig.words.playState.load(), row.to < 0 ? row.from : row.to)
        << static_cast<int>(row.command) << " from " << row.from;
    EXPECT_EQ(Joined(rig.plant.calls), row.calls) << static_cast<int>(row.command) << " from " << row.from;
  }
}

TEST(QmxPlayControl, ThreadCommandsOfTheHandOvers) {
  struct Case {
    Command command;
    LONG from;
    LONG threadCommand;
  } const cases[] = {
      {Command::kStartLive, kIdle, kQmxCommandRun},  {Command::kStopLive, kLive, kQmxCommandStop},
      {Command::kPlay, kStopped, kQmxCommandRun},    {Command::kStopPlay, kPlaying, kQmxCommandStop},
      {Command::kPause, kPlaying, kQmxCommandPause}, {Command::kStepByTime, kPaused, kQmxCommandStepForward},
      {Command::kLogout, kPlaying, kQmxCommandStop},
  };
  for (const Case& c : cases) {
    Rig rig(c.from);
    Issue(rig, c.command);
    EXPECT_EQ(rig.words.threadCommand.load(), c.threadCommand) << static_cast<int>(c.command);
  }
}

TEST(QmxPlayControl, UsedUpRequestsLeaveTheStateAndGiveTheirResults) {
  struct Case {
    Command command;
    LONG from;
    QmxCommandRequest request;
    LONG direction;
    LONG speed;
    HRESULT result;
  } const cases[] = {
      {Command::kStartLive, kIdle, QmxCommandRequest::kLiveStart, 1, 1, S_FALSE},
      {Command::kPlay, kIdle, QmxCommandRequest::kPlay, 1, 1, S_FALSE},
      {Command::kPlayAt, kStopped, QmxCommandRequest::kPlayFromTime, 1, 1, S_FALSE},
      {Command::kPlay, kPaused, QmxCommandRequest::kForward, 1, 1, S_FALSE},
      {Command::kPlay, kPaused, QmxCommandRequest::kReverse, 2, 1, S_FALSE},
      {Command::kPlay, kPaused, QmxCommandRequest::kFastForward, 1, 4, E_FAIL},
      {Command::kPlay, kPaused, QmxCommandRequest::kFastReverse, 2, 4, E_FAIL},
      {Command::kStepByTime, kPaused, QmxCommandRequest::kStepForwardByTime, 1, 1, S_FALSE},
      {Command::kLogout, kStopped, QmxCommandRequest::kLogout, 1, 1, E_FAIL},
  };
  for (const Case& c : cases) {
    Rig rig(c.from);
    rig.plant.direction = c.direction;
    rig.plant.speed = c.speed;
    rig.plant.usedUp[c.request] = true;
    EXPECT_EQ(Issue(rig, c.command), c.result) << RequestName(c.request);
    EXPECT_EQ(rig.words.playState.load(), c.from) << RequestName(c.request);
    EXPECT_EQ(rig.plant.calls.back(), std::string("request ") + RequestName(c.request));
  }
  // StopPlay's used-up stop comes after the thread has stopped; the live stop is not looked at.
  Rig stop(kPlaying);
  stop.plant.usedUp[QmxCommandRequest::kPlayStop] = true;
  EXPECT_EQ(stop.control.StopPlay(), S_FALSE);
  EXPECT_EQ(stop.words.playState.load(), kStopped);
  Rig live(kLive);
  live.plant.usedUp[QmxCommandRequest::kLiveStop] = true;
  EXPECT_EQ(live.control.StopLive(), S_OK);
}

TEST(QmxPlayControl, PlayChoosesItsRequestByStateTimeDirectionAndSpeed) {
  struct Case {
    LONG from;
    bool withTime;
    LONG direction;
    LONG speed;
    const char* calls;
  } const cases[] = {
      {kIdle, true, 1, 1, "request play from time, signal start"},
      {kIdle, true, 1, 4, "signal start"},  // no start request at a fast speed
      {kStopped, false, 2, 4, "request play, signal start"},
      {kPaused, false, 2, 1, "request reverse, signal start"},
      {kPlaying, true, 1, 8, "request fast forward, signal start"},
      {kPending, false, 2, 8, "request fast reverse, signal start"},
      {kPaused, false, 0, 1, "signal start"},  // no direction: no direction request
  };
  for (const Case& c : cases) {
    Rig rig(c.from);
    rig.plant.direction = c.direction;
    rig.plant.speed = c.speed;
    EXPECT_EQ(Issue(rig, c.withTime ? Command::kPlayAt : Command::kPlay), S_OK);
    EXPECT_EQ(Joined(rig.plant.calls), c.calls) << c.from << " " << c.direction << " " << c.speed;
    EXPECT_EQ(rig.words.playState.load(), kPlaying);
  }
  // With a time the request carries it; without, the play time is cleared ("now").
  Rig at(kIdle);
  at.control.Play(TRUE, {1272715200, 50});
  EXPECT_EQ(at.plant.times.back().seconds, 1272715200u);
  EXPECT_EQ(at.plant.times.back().fraction, 50u);
  at.words.playState = kStopped;
  at.control.Play(FALSE, {});
  EXPECT_EQ(at.plant.times.back().seconds, 0u);
}

TEST(QmxPlayControl, TheStepFlagHoldsBackPlaysDirectionRequest) {
  Rig rig(kPaused);
  ASSERT_EQ(rig.control.StepByTime(TRUE), S_OK);
  EXPECT_TRUE(rig.words.stepFlag);
  rig.plant.calls.clear();
  EXPECT_EQ(rig.control.Play(FALSE, {}), S_OK);
  EXPECT_EQ(Joined(rig.plant.calls), "signal start");
  EXPECT_FALSE(rig.words.stepFlag);  // Play clears it
  rig.plant.calls.clear();
  rig.words.playState = kPaused;
  EXPECT_EQ(rig.control.Play(FALSE, {}), S_OK);
  EXPECT_EQ(Joined(rig.plant.calls), "request forward, signal start");
}

TEST(QmxPlayControl, StartLiveClearsThePlayTimeAndEmptiesTheQueueEvenWhenRefused) {
  Rig rig(kPlaying);
  rig.control.SetPlayTime({1272715200, 5});
  rig.plant.queued = 3;
  EXPECT_EQ(rig.control.StartLive(), S_FALSE);
  EXPECT_EQ(rig.plant.queued, 0);
  EXPECT_EQ(rig.control.PlayTime().seconds, 0u);
}

TEST(QmxPlayControl, StepWithQueuedFramesSendsNothingAndAResumeLetsOneThrough) {
  Rig rig(kPlaying);
  rig.plant.queued = 2;
  EXPECT_EQ(rig.control.Step(TRUE), S_OK);
  EXPECT_EQ(Joined(rig.plant.calls), "signal pause, wait");  // through Pause, no request
  EXPECT_EQ(rig.words.playState.load(), kPaused);
  EXPECT_EQ(rig.words.threadCommand.load(), kQmxCommandStepForward);
  rig.plant.calls.clear();
  EXPECT_EQ(rig.control.Resume(), S_OK);
  EXPECT_EQ(Joined(rig.plant.calls), "wait delivery");
  EXPECT_EQ(rig.plant.stateAtDelivery, kPending);
  EXPECT_EQ(rig.words.playState.load(), kPaused);  // back where it was
  EXPECT_FALSE(rig.words.resumeTicket);
  // An empty queue: Resume changes nothing.
  rig.plant.queued = 0;
  rig.plant.calls.clear();
  EXPECT_EQ(rig.control.Resume(), S_OK);
  EXPECT_EQ(Joined(rig.plant.calls), "");
  EXPECT_EQ(rig.words.playState.load(), kPaused);
}

TEST(QmxPlayControl, StepWithAnEmptyQueueAsksForTheFrameFromTheShownPicture) {
  Rig rig(kPaused);
  rig.plant.shown = {1272715300, 4, 30000000, 12};
  EXPECT_EQ(rig.control.Step(FALSE), S_OK);
  EXPECT_EQ(Joined(rig.plant.calls), "request step backward, signal step, wait");
  EXPECT_EQ(rig.plant.times.back().seconds, 1272715300u);
  EXPECT_EQ(rig.plant.times.back().fraction, 12u);
  EXPECT_EQ(rig.words.threadCommand.load(), kQmxCommandStepBackward);
  EXPECT_EQ(rig.words.playState.load(), kPaused);
  // Used up: S_FALSE, the thread not told.
  Rig failed(kPaused);
  failed.plant.usedUp[QmxCommandRequest::kStepForward] = true;
  EXPECT_EQ(failed.control.Step(TRUE), S_FALSE);
  EXPECT_EQ(Joined(failed.plant.calls), "request step forward");
  // From live: refused.
  Rig live(kLive);
  EXPECT_EQ(live.control.Step(TRUE), S_FALSE);
  EXPECT_TRUE(live.plant.calls.empty());
}

TEST(QmxPlayControl, StepsByTimeMoveOnePictureForwardOrTheFramesPicturesBack) {
  struct Case {
    BOOL forward;
    DWORD count;
    DWORD rate;
    DWORD expected;
  } const cases[] = {
      {TRUE, 4, 29970000, 1272715201},   // 1,000,000 / 29,970,000 is 0: at least one second
      {FALSE, 4, 1000000, 1272715196},   // 4 pictures at one a second
      {FALSE, 4, 30000000, 1272715199},  // 4 / 30 s: one second at least
      {TRUE, 1, 500000, 1272715202},     // half a picture a second: 2 s
      {TRUE, 4, 0, 1272715201},          // no rate: one second
      {FALSE, 8, 0, 1272715199},
  };
  for (const Case& c : cases) {
    Rig rig(kPaused);
    rig.plant.shown = {1272715200, c.count, c.rate, 3};
    EXPECT_EQ(rig.control.StepByTime(c.forward), S_OK);
    EXPECT_EQ(rig.plant.times.back().seconds, c.expected) << c.forward << " " << c.count << " " << c.rate;
    EXPECT_EQ(rig.plant.times.back().fraction, 3u);
  }
}

TEST(QmxPlayControl, ResumeByThreadCommand) {
  Rig paused(kPaused, kQmxCommandPause);
  EXPECT_EQ(paused.control.Resume(), S_OK);
  EXPECT_EQ(Joined(paused.plant.calls), "signal start");
  EXPECT_EQ(paused.words.playState.load(), kPlaying);
  EXPECT_EQ(paused.words.threadCommand.load(), kQmxCommandRun);
  Rig running(kPlaying, kQmxCommandRun);
  running.words.stepFlag = TRUE;
  EXPECT_EQ(running.control.Resume(), S_OK);
  EXPECT_TRUE(running.plant.calls.empty());
  EXPECT_FALSE(running.words.stepFlag);
  Rig live(kLive, kQmxCommandRun);
  EXPECT_EQ(live.control.Resume(), S_FALSE);
}

TEST(QmxPlayControl, StopsAndLogoutWithoutSessionOrUrls) {
  Rig stop(kPlaying);
  stop.plant.uid = FALSE;
  EXPECT_EQ(stop.control.StopPlay(), S_OK);
  EXPECT_EQ(Joined(stop.plant.calls), "signal stop, abort stream, wait");
  Rig live(kLive);
  live.plant.liveStopUrl = FALSE;
  EXPECT_EQ(live.control.StopLive(), S_OK);
  EXPECT_EQ(Joined(live.plant.calls), "signal stop, wait");
  Rig noLogoutUrl(kStopped);
  noLogoutUrl.plant.logoutUrl = FALSE;
  EXPECT_EQ(noLogoutUrl.control.Logout(), S_OK);
  EXPECT_EQ(Joined(noLogoutUrl.plant.calls), "clear uid");
  Rig noUid(kStopped);
  noUid.plant.uid = FALSE;
  EXPECT_EQ(noUid.control.Logout(), S_OK);
  EXPECT_EQ(Joined(noUid.plant.calls), "");
  // Without a login URL the recorder's session is not this filter's to forget.
  Rig noLogin(kStopped);
  noLogin.plant.loginUrl = FALSE;
  EXPECT_EQ(noLogin.control.Logout(), S_OK);
  EXPECT_EQ(Joined(noLogin.plant.calls), "request logout");
}

}  // namespace
