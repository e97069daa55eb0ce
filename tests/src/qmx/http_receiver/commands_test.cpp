// The commands with the pin's delivery in each play state, against the simulated recorder:
// nothing goes out while paused, a Resume after a step lets exactly one frame through and
// returns to paused, steps by frame and by time fetch the frame the recorder moved to, the
// play time, and the play status during a step.
#include <thread>

#include "curl_client.h"
#include "recorder_fixture.h"

namespace qmxrecvtest {
namespace {

using devicesim::QmxPaths;
using Q = IQmxHttpReceiver;

class QmxCommands : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    StartRunning();
  }
  // The sample count once it has not changed for `quietMs`.
  size_t SettledCount(DWORD quietMs = 400) {
    size_t count = sink_->SampleCount();
    for (int round = 0; round < 50; ++round) {
      std::this_thread::sleep_for(std::chrono::milliseconds(quietMs));
      const size_t now = sink_->SampleCount();
      if (now == count) return count;
      count = now;
    }
    return count;
  }
  // Whether one of the frame's entries is a picture of second `seconds`.
  static bool HoldsPictureOf(const std::vector<BYTE>& frame, DWORD seconds) {
    for (size_t i = 0; i < frame[1]; ++i) {
      if (qmxtest::Be32(frame, 56 + 8 * i) == seconds) return true;
    }
    return false;
  }
  // TIMEF's digits of a time and a picture-number fraction.
  static std::string TimeF(DWORD seconds, int fraction) {
    const time_t when = seconds;
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d%02d%02d", utc.tm_year - 100, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec, fraction < 100 ? fraction : fraction / 10);
    return text;
  }
  uint64_t FrameNumber(const std::vector<BYTE>& frame) {
    return (static_cast<uint64_t>(qmxtest::Be32(frame, 8)) << 32) | qmxtest::Be32(frame, 12);
  }
};

TEST_F(QmxCommands, PausedDeliversNothingAndResumePlaysOn) {
  ASSERT_EQ(receiver_->Play(const_cast<char*>("2010/05/01 12:00:00")), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(3, 10000));
  ASSERT_EQ(receiver_->Pause(), S_OK);
  EXPECT_EQ(filter_->PlayState(), kQmxStatePaused);
  LONG command = 0;
  receiver_->get_ThreadCommand(&command);
  EXPECT_EQ(command, kQmxCommandPause);
  const size_t paused = SettledCount();
  const size_t requests = recorder_->RequestsFor(QmxPaths::kPlayStream).size();
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_EQ(sink_->SampleCount(), paused);
  EXPECT_EQ(recorder_->RequestsFor(QmxPaths::kPlayStream).size(), requests) << "the thread stops pulling";
  EXPECT_EQ(receiver_->Pause(), S_OK);  // paused already
  ASSERT_EQ(receiver_->Resume(), S_OK);
  EXPECT_EQ(filter_->PlayState(), kQmxStatePlaying);
  EXPECT_TRUE(sink_->WaitForSamples(paused + 3, 10000));
}

TEST_F(QmxCommands, StepWithQueuedFramesThenResumeDeliversExactlyOne) {
  // A slow sink lets frames pile up in the queue.
  sink_->SetSampleDelay(250);
  ASSERT_EQ(receiver_->Play(const_cast<char*>("2010/05/01 12:00:00")), S_OK);
  ASSERT_TRUE(WaitUntil([&] { return filter_->QueuedFrames() >= 3; }, 15000));
  ASSERT_EQ(receiver_->Pause(), S_OK);
  const size_t before = SettledCount(600);
  const LONG queued = filter_->QueuedFrames();
  ASSERT_GE(queued, 1);
  recorder_->ClearRequests();
  ASSERT_EQ(receiver_->StepForward(), S_OK);
  EXPECT_TRUE(recorder_->RequestsFor(QmxPaths::kStepForward).empty()) << "a queued frame is stepped to";
  EXPECT_EQ(filter_->PlayState(), kQmxStatePaused);
  ASSERT_EQ(receiver_->Resume(), S_OK);
  EXPECT_EQ(filter_->PlayState(), kQmxStatePaused);
  EXPECT_EQ(SettledCount(600), before + 1);
  EXPECT_EQ(filter_->QueuedFrames(), queued - 1);
  // Again: one more.
  ASSERT_EQ(receiver_->StepForward(), S_OK);
  ASSERT_EQ(receiver_->Resume(), S_OK);
  EXPECT_EQ(SettledCount(600), before + 2);
}

TEST_F(QmxCommands, StepWithAnEmptyQueueFetchesTheNextFrameOfTheRecorder) {
  ASSERT_EQ(receiver_->Play(const_cast<char*>("2010/05/01 12:00:00")), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(3, 10000));
  ASSERT_EQ(receiver_->Pause(), S_OK);
  const size_t before = SettledCount();
  ASSERT_EQ(receiver_->FlushQueue(), S_OK);
  const std::vector<BYTE> shown = sink_->Sample(before - 1).data;
  recorder_->ClearRequests();
  ASSERT_EQ(receiver_->StepForward(), S_OK);
  // The request names the shown frame's first picture: its time, its number as the fraction.
  const std::vector<std::string> steps = Targets(*recorder_, QmxPaths::kStepForward);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0], "/qmx/cgi-bin/step_forward.cgi?UID=123&TIMEF=" + TimeF(qmxtest::Be32(shown, 56), shown[60]));
  // One frame was fetched, the thread waits again; the pin holds it until Resume.
  EXPECT_EQ(recorder_->RequestsFor(QmxPaths::kPlayStream).size(), 1u);
  EXPECT_EQ(filter_->QueuedFrames(), 1);
  EXPECT_EQ(SettledCount(), before);
  ASSERT_EQ(receiver_->Resume(), S_OK);
  EXPECT_EQ(SettledCount(), before + 1);
  const std::vector<BYTE> stepped = sink_->Sample(before).data;
  EXPECT_EQ(FrameNumber(stepped), FrameNumber(shown) + 1);
  EXPECT_EQ(stepped[2], 0x50) << "a single step's flags";
  EXPECT_EQ(filter_->PlayState(), kQmxStatePaused);
}

TEST_F(QmxCommands, StepsByTimeAskForOnePictureOnOrTheFramesPicturesBack) {
  ASSERT_EQ(receiver_->Play(const_cast<char*>("2010/05/01 12:00:10")), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(2, 10000));
  ASSERT_EQ(receiver_->Pause(), S_OK);
  const size_t before = SettledCount();
  ASSERT_EQ(receiver_->FlushQueue(), S_OK);  // what came while pausing is not the step's
  const std::vector<BYTE> shown = sink_->Sample(before - 1).data;
  const DWORD time = qmxtest::Be32(shown, 56);
  recorder_->ClearRequests();
  ASSERT_EQ(receiver_->StepForwardByTime(), S_OK);
  EXPECT_EQ(filter_->PlayState(), kQmxStateStepping);
  // 4 pictures at 30 a second: a picture is less than a second, so one second on.
  ASSERT_TRUE(sink_->WaitForSamples(before + 1, 10000));
  // The recorder moved to the frame that holds the first picture of that second.
  const std::vector<BYTE> stepped = sink_->Sample(before).data;
  EXPECT_GT(FrameNumber(stepped), FrameNumber(shown));
  EXPECT_TRUE(HoldsPictureOf(stepped, time + 1));
  EXPECT_EQ(Targets(*recorder_, QmxPaths::kStepForwardByTime),
            std::vector<std::string>{"/qmx/cgi-bin/step_forward_time.cgi?UID=123&TIMEF=" + TimeF(time + 1, shown[60])});
  // Back from there: the frame's 4 pictures are less than a second, so one second back.
  ASSERT_EQ(receiver_->StepBackwardByTime(), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(before + 2, 10000));
  const std::vector<BYTE> back = sink_->Sample(before + 1).data;
  EXPECT_EQ(Targets(*recorder_, QmxPaths::kStepBackwardByTime),
            std::vector<std::string>{"/qmx/cgi-bin/step_backward_time.cgi?UID=123&TIMEF=" +
                                     TimeF(qmxtest::Be32(stepped, 56) - 1, stepped[60])});
  EXPECT_LT(FrameNumber(back), FrameNumber(stepped));
  // The flag holds Play's direction request back once.
  recorder_->ClearRequests();
  ASSERT_EQ(receiver_->Play(nullptr), S_OK);
  EXPECT_TRUE(recorder_->RequestsFor(QmxPaths::kForward).empty());
  ASSERT_EQ(receiver_->Pause(), S_OK);
  ASSERT_EQ(receiver_->Play(nullptr), S_OK);
  EXPECT_EQ(recorder_->RequestsFor(QmxPaths::kForward).size(), 1u);
}

TEST_F(QmxCommands, ThePlayTimeIsWhatTheNextRequestCarriesAndWhatStepsCountFrom) {
  EXPECT_EQ(receiver_->put_PlayTime(const_cast<char*>("2010/05/01")), E_FAIL);
  EXPECT_EQ(receiver_->put_PlayTime(const_cast<char*>("2010/05/01 12:00:00:50000")), E_FAIL);  // 24 characters
  ASSERT_EQ(receiver_->put_PlayTime(const_cast<char*>("2010/05/01 12:02:03:50")), S_OK);
  char text[64] = {};
  receiver_->get_PictureTime(text);
  EXPECT_STREQ(text, "2010/05/01 12:02:03");
  recorder_->ClearRequests();
  ASSERT_EQ(receiver_->StepForwardByTime(), S_OK);
  EXPECT_EQ(Targets(*recorder_, QmxPaths::kStepForwardByTime),
            std::vector<std::string>{"/qmx/cgi-bin/step_forward_time.cgi?UID=123&TIMEF=10050112020400"});
}

TEST_F(QmxCommands, PlayStatusReadsPausedWhileAStepIsTheThreadsCommand) {
  ASSERT_EQ(receiver_->Play(const_cast<char*>("2010/05/01 12:00:00")), S_OK);
  LONG mode = -9, speed = -9;
  ASSERT_EQ(receiver_->GetPlayStatus(&mode, &speed), S_OK);
  EXPECT_EQ(mode, 1);  // the recorder plays
  ASSERT_TRUE(sink_->WaitForSamples(1, 10000));
  ASSERT_EQ(receiver_->StepForwardByTime(), S_OK);
  LONG command = 0;
  receiver_->get_ThreadCommand(&command);
  EXPECT_EQ(command, kQmxCommandStepForward);
  // The recorder holds its step as a pause (5) too; at a speed of its own that mode must not
  // show through while the filter steps.
  ASSERT_EQ(receiver_->GetPlayStatus(&mode, &speed), S_OK);
  EXPECT_EQ(mode, 5);
}

TEST_F(QmxCommands, StartLiveWhilePlayingIsRefusedButEmptiesTheQueue) {
  sink_->SetSampleDelay(300);
  ASSERT_EQ(receiver_->Play(const_cast<char*>("2010/05/01 12:00:00")), S_OK);
  ASSERT_TRUE(WaitUntil([&] { return filter_->QueuedFrames() >= 2; }, 15000));
  ASSERT_EQ(receiver_->Pause(), S_OK);
  EXPECT_EQ(receiver_->StartLive(), S_FALSE);
  EXPECT_EQ(filter_->QueuedFrames(), 0);
  EXPECT_EQ(filter_->PlayState(), kQmxStatePaused);
  EXPECT_TRUE(recorder_->RequestsFor(QmxPaths::kLiveStart).empty());
  // From live, the queue is the live view's and FlushQueue leaves it.
  ASSERT_EQ(receiver_->StopPlay(), S_OK);
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  EXPECT_EQ(receiver_->FlushQueue(), S_FALSE);
  EXPECT_EQ(receiver_->Play(nullptr), S_FALSE);
  EXPECT_EQ(receiver_->StopPlay(), S_FALSE);
}

TEST_F(QmxCommands, LiveThenPlaybackThenLiveOnOneGraph) {
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(2, 10000));
  ASSERT_EQ(receiver_->StopLive(), S_OK);
  const size_t live = SettledCount();
  ASSERT_EQ(receiver_->Play(const_cast<char*>("2010/05/01 12:00:00")), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(live + 2, 10000));
  ASSERT_EQ(receiver_->StopPlay(), S_OK);
  const size_t played = SettledCount();
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(played + 2, 10000));
  // Live frames carry the live pictures' times, recorded ones 2010's.
  EXPECT_EQ(qmxtest::Be32(sink_->Sample(live).data, 56), 1272715200u);
  EXPECT_GT(qmxtest::Be32(sink_->Sample(played).data, 56), 1600000000u);
}

}  // namespace
}  // namespace qmxrecvtest
