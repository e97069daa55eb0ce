// Recorded playback against the simulated recorder: the play requests as they arrive, and
// the picture times that reach the graph as the playback plays, pauses, steps and stops.
#include <algorithm>
#include <chrono>
#include <thread>

#include "jpeg/http_receiver/stream/marker_picture.h"
#include "playback_fixture.h"

using namespace jpeg_live_test;
using devicesim::DevicePaths;
using devicesim::PlayMode;

namespace {

constexpr char kPlayTime[] = "2011/03/13 07:06:40";
constexpr DWORD kPlaySeconds = 1300000000;
constexpr LONGLONG kInterval = 10;  // hundredths between the pictures at 10 a second

class RecorderPlayback : public PlaybackTest {
 protected:
  void PlayFromTheStart() {
    ASSERT_EQ(sender_->PlayRecorded(const_cast<char*>(kPlayTime)), S_OK);
    ASSERT_TRUE(WaitForPictures(3, 10000));
  }
  void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }
  // A recorder playing from the start, then paused and settled.
  void PlayThenPause() {
    StartRecorder();
    StartGraph();
    ASSERT_NO_FATAL_FAILURE(PlayFromTheStart());
    ASSERT_EQ(sender_->PausePlay(), S_OK);
    Settle();
  }
};

}  // namespace

TEST_F(RecorderPlayback, PlayAtATimeStreamsTheRecordingFromThatTime) {
  StartRecorder();
  StartGraph();
  ASSERT_NO_FATAL_FAILURE(PlayFromTheStart());
  EXPECT_EQ(PlayTargets(), std::vector<std::string>{PlayUrl("PLAY").substr(device_->BaseUrl().size()) +
                                                    Decoration("11031307064000")});
  // The command waited for the thread's first round without taking its pacing tick: the
  // playback goes on, picture by picture, one interval apart.
  ASSERT_TRUE(WaitForPictures(6, 10000));
  const std::vector<LONGLONG> times = PictureTimes();
  EXPECT_EQ(times.front(), static_cast<LONGLONG>(kPlaySeconds) * 100);
  for (size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], kInterval) << i;
  EXPECT_EQ(receiver_->StopLive(), S_FALSE);  // live commands leave a playback alone
  EXPECT_EQ(sender_->PlayRecorded(const_cast<char*>(kPlayTime)), S_OK);  // already playing
  EXPECT_EQ(PlayTargets().size(), 1u);
  EXPECT_EQ(sender_->StopPlay(0), S_OK);
}

TEST_F(RecorderPlayback, PauseHoldsThePictureAndStepsMoveByOnePicture) {
  ASSERT_NO_FATAL_FAILURE(PlayThenPause());
  const size_t paused = PictureTimes().size();
  Settle();
  EXPECT_EQ(PictureTimes().size(), paused) << "no pictures while paused";
  LONG command = 0;
  ASSERT_EQ(sender_->get_ThreadCommand(&command), S_OK);
  EXPECT_EQ(command, 5);

  const LONGLONG shown = NewestPictureHundredths();
  ASSERT_EQ(sender_->StepForward(), S_OK);
  ASSERT_TRUE(WaitForPictures(paused + 1, 5000));
  EXPECT_EQ(PictureTimes().back(), shown + kInterval);
  EXPECT_EQ(PlayTargets().back(), PlayUrl("NEXT").substr(device_->BaseUrl().size()) +
                                      Decoration(SecondsOf(shown), HundredthsOf(shown)));

  ASSERT_EQ(sender_->StepBackward(), S_OK);
  ASSERT_TRUE(WaitForPictures(paused + 2, 5000));
  EXPECT_EQ(PictureTimes().back(), shown);
  Settle();
  EXPECT_EQ(PictureTimes().size(), paused + 2) << "each step shows its picture once";
  const LONGLONG stepped = shown + kInterval;
  EXPECT_EQ(PlayTargets().back(), PlayUrl("PREV").substr(device_->BaseUrl().size()) +
                                      Decoration(SecondsOf(stepped), HundredthsOf(stepped)));

  // Playing on after the steps asks the recorder to play forward from the picture it holds
  // (a play without a time carries the current time).
  ASSERT_EQ(sender_->PlayRecorded(nullptr), S_OK);
  const std::string forward = PlayUrl("FORWARD").substr(device_->BaseUrl().size()) + Decoration() + "&TIMEF=";
  EXPECT_EQ(PlayTargets().back().rfind(forward, 0), 0u) << PlayTargets().back();
  ASSERT_TRUE(WaitForPictures(paused + 5, 10000));
  const std::vector<LONGLONG> times = PictureTimes();
  EXPECT_GT(times.back(), times[paused + 1]);
  EXPECT_EQ(sender_->StopPlay(0), S_OK);
}

TEST_F(RecorderPlayback, ResumeGoesOnWhereThePauseHeld) {
  ASSERT_NO_FATAL_FAILURE(PlayThenPause());
  const size_t paused = PictureTimes().size();
  const size_t requests = PlayTargets().size();
  ASSERT_EQ(sender_->ResumePlay(), S_OK);
  ASSERT_TRUE(WaitForPictures(paused + 3, 10000));
  const std::vector<LONGLONG> times = PictureTimes();
  for (size_t i = paused; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], kInterval) << i;
  EXPECT_EQ(PlayTargets().size(), requests) << "a resume sends nothing";
  EXPECT_EQ(sender_->StopPlay(0), S_OK);
}

TEST_F(RecorderPlayback, StepInTheSidFamilyAsksFromTheNextHundredth) {
  StartRecorder({}, 1);
  StartGraph();
  ASSERT_NO_FATAL_FAILURE(PlayFromTheStart());
  ASSERT_EQ(sender_->PausePlay(), S_OK);
  Settle();
  LONGLONG shown = NewestPictureHundredths();
  ASSERT_EQ(sender_->StepForward(), S_OK);
  ++shown;
  EXPECT_EQ(PlayTargets().back(), PlayUrl("NEXT").substr(device_->BaseUrl().size()) + "&STEP=1&DIR=FORWARD" +
                                      Decoration(SecondsOf(shown), HundredthsOf(shown)));
  EXPECT_EQ(sender_->StopPlay(0), S_OK);
}

TEST_F(RecorderPlayback, StopSendsTheStopOnceAndTheRecorderGoesBackToLive) {
  StartRecorder();
  StartGraph();
  ASSERT_EQ(sender_->put_PlayRate(2.0), S_OK);
  ASSERT_NO_FATAL_FAILURE(PlayFromTheStart());
  EXPECT_EQ(device_->PlaybackOf(session_).mode, PlayMode::kPlaying);
  ASSERT_EQ(sender_->StopPlay(0), S_OK);
  EXPECT_EQ(PlayTargets().back(), PlayUrl("STOP").substr(device_->BaseUrl().size()) + Decoration());
  EXPECT_EQ(device_->PlaybackOf(session_).mode, PlayMode::kLive);
  double rate = 0;
  ASSERT_EQ(sender_->get_PlayRate(&rate), S_OK);
  EXPECT_EQ(rate, 1.0);
  const size_t requests = PlayTargets().size();
  EXPECT_EQ(sender_->StopPlay(0), S_OK);  // stopped already: nothing more is sent
  EXPECT_EQ(PlayTargets().size(), requests);
  // Live view can start again.
  EXPECT_EQ(receiver_->StartLive(), S_OK);
  EXPECT_EQ(sender_->StopPlay(0), S_FALSE);
  EXPECT_EQ(receiver_->StopLive(), S_OK);
}

TEST_F(RecorderPlayback, SeekShowsOnePictureOfTheTime) {
  StartRecorder();
  StartGraph();
  ASSERT_EQ(sender_->SeekRecorded(const_cast<char*>("2011/03/13 07:06:40:500")), S_OK);
  ASSERT_TRUE(WaitForPictures(1, 5000));
  EXPECT_EQ(PictureTimes().front(), static_cast<LONGLONG>(kPlaySeconds) * 100 + 50);
  EXPECT_EQ(PlayTargets(), std::vector<std::string>{PlayUrl("PLAY").substr(device_->BaseUrl().size()) +
                                                    Decoration("11031307064050")});
  LONG command = 0;
  ASSERT_EQ(sender_->get_ThreadCommand(&command), S_OK);
  EXPECT_EQ(command, 6);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(PictureTimes().size(), 1u) << "a seek shows one picture";
}

TEST_F(RecorderPlayback, PlayFromThePictureShown) {
  ASSERT_NO_FATAL_FAILURE(PlayThenPause());
  JpegFrameHeader shown;
  {
    CAutoLock guard(&filter_->State()->lastPictureLock);
    shown = filter_->State()->shownRecord.seconds != 0 ? filter_->State()->shownRecord : filter_->State()->liveRecord;
  }
  const size_t before = PictureTimes().size();
  ASSERT_EQ(sender_->PlayFromPicture(0), S_OK);
  EXPECT_EQ(PlayTargets().back(),
            PlayUrl("FROMPIC").substr(device_->BaseUrl().size()) + Decoration(shown.seconds, shown.hundredths));
  EXPECT_TRUE(WaitForPictures(before + 1, 5000));
  EXPECT_EQ(sender_->StopPlay(0), S_OK);
}

TEST_F(RecorderPlayback, PlayModeIsTheDevicesAndAPauseWhileTheThreadHolds) {
  StartRecorder();
  StartGraph();
  ASSERT_NO_FATAL_FAILURE(PlayFromTheStart());
  LONG mode = -1;
  LONG step = -1;
  ASSERT_EQ(sender_->GetPlayMode(&mode, &step), S_OK);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(step, 1);
  EXPECT_EQ(PlayTargets().back(), PlayUrl("MODE").substr(device_->BaseUrl().size()) + Decoration());
  ASSERT_EQ(sender_->PausePlay(), S_OK);
  ASSERT_EQ(sender_->GetPlayMode(&mode, &step), S_OK);
  EXPECT_EQ(mode, 5);
  device_->SetStatusOverride(DevicePaths::kPlay, 500);
  EXPECT_EQ(sender_->GetPlayMode(&mode, &step), E_FAIL);
  device_->SetStatusOverride(DevicePaths::kPlay, 0);
  EXPECT_EQ(sender_->StopPlay(0), S_OK);
}

// With device control off the host drives the recorder by other means: the commands only
// change the receiver's side.
TEST_F(RecorderPlayback, WithoutDeviceControlTheCommandsSendNothing) {
  StartRecorder();
  StartGraph();
  ASSERT_NO_FATAL_FAILURE(PlayFromTheStart());
  ASSERT_EQ(sender_->PausePlay(), S_OK);
  ASSERT_EQ(sender_->put_DeviceControl(0), S_OK);
  const size_t paused = PictureTimes().size();
  EXPECT_EQ(sender_->StepForward(), S_OK);
  EXPECT_TRUE(WaitForPictures(paused + 1, 5000));
  EXPECT_EQ(sender_->PlayRecorded(nullptr), S_OK);
  EXPECT_EQ(sender_->StopPlay(0), S_OK);
  EXPECT_EQ(PlayTargets().size(), 1u) << "only the play request made while the device was controlled";
}

TEST_F(RecorderPlayback, StopWithAStuckDeviceReturnsWithinItsBound) {
  StartRecorder();
  ASSERT_EQ(sender_->put_HttpTimeout(30), S_OK);
  StartGraph();
  ASSERT_NO_FATAL_FAILURE(PlayFromTheStart());
  device_->Faults().stall = true;  // the next picture request hangs in its read
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(sender_->StopPlay(0), S_FALSE);
  const auto took = std::chrono::steady_clock::now() - began;
  EXPECT_GE(took, std::chrono::seconds(9));
  EXPECT_LT(took, std::chrono::seconds(25));
  device_->Faults().stall = false;
}

namespace {

// A recorder's answer to one playback request: one picture, its part with or without a
// Content-Length, and the connection closed at once behind it or held open until the client
// closes it (the answer's end then never shows, so the picture must not wait for it).
enum class After { kClose, kHold };

struct AnswerCase {
  const char* name;
  int width;
  int height;
  bool partLength;
  After after;
};

// What the platform's transfer hands over at most per read.
constexpr size_t kOneRead = 16384;

class RecorderPlaybackAnswers : public PlaybackTest, public ::testing::WithParamInterface<AnswerCase> {};

std::string AnswerCaseName(const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; }

// The picture the device drew from, found from the delivered bytes: its frame-header segment
// (behind the start-of-image marker) cut out, and the part's closing line break.
std::vector<BYTE> WithoutFrameHeaderAndLineBreak(const std::vector<BYTE>& data) {
  if (data.size() < 8 || data[2] != 0xFF || data[3] != 0xFE) return {};
  const size_t segment = (static_cast<size_t>(data[4]) << 8) | data[5];
  if (4 + segment + 2 > data.size()) return {};
  std::vector<BYTE> picture{0xFF, 0xD8};
  picture.insert(picture.end(), data.begin() + static_cast<std::ptrdiff_t>(4 + segment), data.end() - 2);
  return picture;
}

}  // namespace

// Every picture reaches the graph whole and byte for byte as the device wrote it, the line
// break that closes its part included, however many reads it takes and however the device
// leaves the connection.
TEST_P(RecorderPlaybackAnswers, OnePictureAnswersArriveWhole) {
  const AnswerCase& c = GetParam();
  devicesim::DeviceConfig config;
  config.width = c.width;
  config.height = c.height;
  config.quality = 95;
  config.partLength = c.partLength;
  config.closeAfterAnswer = c.after == After::kClose;
  StartRecorder(config);
  if (c.after == After::kHold) {
    // A reader that waited for the answer's end would wait this long for every picture.
    ASSERT_EQ(sender_->put_HttpTimeout(30), S_OK);
    device_->Faults().holdAfterAnswer = true;
  }
  StartGraph();
  ASSERT_EQ(sender_->PlayRecorded(const_cast<char*>(kPlayTime)), S_OK);
  const bool arrived = WaitForPictures(5, 20000);
  device_->Faults().holdAfterAnswer = false;
  ASSERT_TRUE(arrived);
  EXPECT_EQ(sender_->StopPlay(0), S_OK);
  StopGraph();
  std::vector<std::vector<BYTE>> drawn;
  for (int n = 0; n < device_->Config().distinctPictures; ++n) drawn.push_back(device_->PictureBytes(n));
  const bool large = c.width > 160;
  size_t pictures = 0;
  for (const lumora::sinks::CapturedSample& sample : sink_->Samples()) {
    if (sample.data.size() == MarkerPictureLength()) continue;
    ++pictures;
    const std::vector<BYTE>& data = sample.data;
    if (large) {
      EXPECT_GT(data.size(), 4 * kOneRead) << "picture " << pictures << " of several reads";
    } else {
      EXPECT_LT(data.size(), kOneRead) << "picture " << pictures << " of one read";
    }
    ASSERT_GE(data.size(), 4u);
    const std::vector<BYTE> end(data.end() - 4, data.end());
    EXPECT_EQ(end, (std::vector<BYTE>{0xFF, 0xD9, '\r', '\n'})) << "picture " << pictures << " cut short";
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), WithoutFrameHeaderAndLineBreak(data)), drawn.end())
        << "picture " << pictures << " is not one the device sent";
  }
  EXPECT_GE(pictures, 5u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RecorderPlaybackAnswers,
    ::testing::Values(AnswerCase{"small_length_closed", 160, 120, true, After::kClose},
                      AnswerCase{"small_length_held", 160, 120, true, After::kHold},
                      AnswerCase{"small_no_length_closed", 160, 120, false, After::kClose},
                      AnswerCase{"small_no_length_held", 160, 120, false, After::kHold},
                      AnswerCase{"large_length_closed", 1280, 960, true, After::kClose},
                      AnswerCase{"large_length_held", 1280, 960, true, After::kHold},
                      AnswerCase{"large_no_length_closed", 1280, 960, false, After::kClose},
                      AnswerCase{"large_no_length_held", 1280, 960, false, After::kHold}),
    AnswerCaseName);
