// The recorder's playback requests as they arrive for each speed, direction, login-id family
// and smooth mode, the rate request of a requested rate, the one-shot command, and the mask.
#include <debugapi.h>

#include <chrono>
#include <thread>

#include "playback_fixture.h"

using namespace jpeg_live_test;
using devicesim::DevicePaths;

namespace {

// Drives recorded playback through the sender, compares the request targets with expected ones in
// order, and looks at what the simulated recorder holds for the session. Speed, direction, smooth
// mode and rate are set before PlayRecorded, which turns them into a second request behind the
// play request. The device's base URL is cut from the expected targets, because the device records
// them without it. Further tests cover the one-shot command, the mask, and requests that are
// refused or fail.
constexpr char kPlayTime[] = "2011/03/13 07:06:40";
// kPlayTime in UTC as seconds since 1970. In requests the same moment reads 11031307064000, two
// digits each for year, month, day, hour, minute, second and hundredths; picture times count
// hundredths, so there it is this value times 100.
constexpr DWORD kPlaySeconds = 1300000000;

struct SpeedCase {
  const char* name;
  LONG loginIdMode;
  const char* model;
  LONG smooth;
  // The host's 1 is forward and 2 is backward; the recorder's state below uses 1 and -1.
  LONG direction;
  LONG speed;
  const char* request;    // the direction request's play command and added parameters
  int deviceDirection;    // what the recorder plays afterwards
  // Can differ from the speed asked for: 3 is not in the step table, goes out as STEP=1 and plays
  // at 1.
  int deviceSpeed;
};

class PlaybackSpeeds : public PlaybackTest, public ::testing::WithParamInterface<SpeedCase> {};

// The same speed maps to different steps: 16 is STEP=4 in the normal table and STEP=5 in smooth
// mode. With login-id mode 1 the request adds DIR, and KO-R1600 then takes the smooth form, which
// it does not in mode 0.
TEST_P(PlaybackSpeeds, DirectionRequestFollowsThePlayTimeRequest) {
  const SpeedCase& c = GetParam();
  devicesim::DeviceConfig config;
  config.model = c.model;
  StartRecorder(config, c.loginIdMode);
  ASSERT_EQ(sender_->put_SmoothMode(c.smooth), S_OK);
  ASSERT_EQ(sender_->put_PlayDirection(c.direction), S_OK);
  ASSERT_EQ(sender_->put_PlaySpeed(static_cast<double>(c.speed)), S_OK);
  StartGraph();
  ASSERT_EQ(sender_->PlayRecorded(const_cast<char*>(kPlayTime)), S_OK);
  const std::string base = device_->BaseUrl();
  const std::vector<std::string> expected = {PlayUrl("PLAY").substr(base.size()) + Decoration("11031307064000"),
                                             std::string(DevicePaths::kPlay) + "?PLAYCMD=" + c.request +
                                                 Decoration("11031307064000")};
  EXPECT_EQ(PlayTargets(), expected);
  const devicesim::PlayState state = device_->PlaybackOf(session_);
  EXPECT_EQ(state.direction, c.deviceDirection);
  EXPECT_EQ(state.speed, c.deviceSpeed);
  EXPECT_EQ(sender_->StopPlay(0), S_OK);
}

// KO-R1600 is of the first recorder families (model code 1), QM-H1600 is not.
INSTANTIATE_TEST_SUITE_P(
    Steps, PlaybackSpeeds,
    ::testing::Values(
        SpeedCase{"FastForwardNormalTable", 0, "KO-R1600", 0, 1, 16, "FF&STEP=4", 1, 16},
        SpeedCase{"FirstFamiliesKeepTheNormalTableInSmoothMode", 0, "KO-R1600", 1, 1, 16, "FF&STEP=4", 1, 16},
        SpeedCase{"LaterFamiliesStepSmoothly", 0, "QM-H1600", 1, 1, 16, "FF&SMOOTH=ON&STEP=5", 1, 16},
        SpeedCase{"BackwardAsConfigured", 0, "KO-R1600", 0, 2, 1, "BACKWARD", -1, 1},
        SpeedCase{"FastBackward", 0, "KO-R1600", 0, 2, 4, "FB&STEP=2", -1, 4},
        SpeedCase{"SidFamilyForward", 1, "KO-R1600", 0, 1, 16, "FF&STEP=4&DIR=FORWARD", 1, 16},
        SpeedCase{"SidFamilySmooth", 1, "KO-R1600", 1, 1, 16, "FF&SMOOTH=ON&STEP=5&DIR=FORWARD", 1, 16},
        SpeedCase{"SidFamilyBackward", 1, "KO-R1600", 0, 2, 1, "BACKWARD&STEP=1&DIR=BACKWARD", -1, 1},
        SpeedCase{"SpeedOutsideTheTableIsStepOne", 0, "KO-R1600", 0, 1, 3, "FF&STEP=1", 1, 1}),
    [](const ::testing::TestParamInfo<SpeedCase>& info) { return std::string(info.param.name); });

class RecorderCommands : public PlaybackTest {};

TEST_F(RecorderCommands, RequestedRateHoldsThePictureThenAsksForTheRate) {
  StartRecorder();
  // 15 tenths is 1.5 a second and goes out as the whole number 2; a rate below one, such as the 5
  // tenths of the next test, goes out as 0.5.
  ASSERT_EQ(sender_->put_RequestRate(15), S_OK);
  StartGraph();
  ASSERT_EQ(sender_->PlayRecorded(const_cast<char*>(kPlayTime)), S_OK);
  const std::string base = device_->BaseUrl();
  // The held picture is the first of the recording: the rate request carries its time.
  const std::vector<std::string> expected = {
      PlayUrl("PLAY").substr(base.size()) + Decoration("11031307064000"),
      std::string(DevicePaths::kPlay) + "?PLAYCMD=SETRATE&RATE=2" + Decoration("11031307064000")};
  EXPECT_EQ(PlayTargets(), expected);
  EXPECT_EQ(device_->PlaybackOf(session_).rate, "2");
  EXPECT_EQ(sender_->StopPlay(0), S_OK);
}

TEST_F(RecorderCommands, PlayRateUrlCarriesTheRateWhenSet) {
  StartRecorder();
  ASSERT_EQ(sender_->put_RequestRate(5), S_OK);
  // The configured RATE=30 is replaced and the X=1 behind it is dropped: the request's own
  // parameters end at RATE=0.5.
  SetText(&IJpegHttpSender::put_PlayRateUrl, sender_, PlayUrl("SETRATE&RATE=30&X=1"));
  StartGraph();
  ASSERT_EQ(sender_->PlayRecorded(const_cast<char*>(kPlayTime)), S_OK);
  ASSERT_EQ(PlayTargets().size(), 2u);
  EXPECT_EQ(PlayTargets()[1], std::string(DevicePaths::kPlay) + "?PLAYCMD=SETRATE&RATE=0.5" + Decoration("11031307064000"));
  EXPECT_EQ(sender_->StopPlay(0), S_OK);
}

TEST_F(RecorderCommands, FailedPlayRequestRefusesThePlayback) {
  StartRecorder();
  device_->SetStatusOverride(DevicePaths::kPlay, 500);
  EXPECT_EQ(sender_->PlayRecorded(const_cast<char*>(kPlayTime)), S_FALSE);
  // A play that failed must not leave the receiver in playing mode, in which StartLive returns
  // S_FALSE.
  EXPECT_EQ(filter_->State()->streamMode, kModeIdle);
  device_->SetStatusOverride(DevicePaths::kPlay, 0);
}

TEST_F(RecorderCommands, PlayWithoutATimePlaysTheLatestRecording) {
  StartRecorder();
  // The latest playback is expected to begin 10 seconds before the recording's end, so an end at
  // kPlaySeconds + 10 puts the first picture exactly on kPlaySeconds.
  device_->SetRecordingEnd(kPlaySeconds + 10);
  StartGraph();
  ASSERT_EQ(sender_->PlayRecorded(nullptr), S_OK);
  EXPECT_EQ(PlayTargets().front(), PlayUrl("LATEST").substr(device_->BaseUrl().size()) + Decoration());
  ASSERT_TRUE(WaitForPictures(1, 5000));
  EXPECT_EQ(PictureTimes().front(), static_cast<LONGLONG>(kPlaySeconds) * 100);
  EXPECT_EQ(sender_->StopPlay(0), S_OK);
}

TEST_F(RecorderCommands, SendCommandReadsOnePictureAndRestoresTheCommandSlot) {
  StartRecorder();
  // The slot gets a time that differs from the one-shot URL's, so reading it back later shows
  // which of the two it holds.
  SetText(&IJpegHttpSender::put_CommandUrl, sender_, Url(DevicePaths::kPlayStream, "TIMEF=00000000000000"));
  StartGraph();
  const std::string once = Url(DevicePaths::kPlayStream, "TIMEF=11031307064000");
  EXPECT_EQ(sender_->SendCommand(const_cast<char*>(once.c_str())), S_OK);
  ASSERT_TRUE(WaitForPictures(1, 5000));
  EXPECT_EQ(PictureTimes().front(), static_cast<LONGLONG>(kPlaySeconds) * 100);
  char slot[256] = {};
  ASSERT_EQ(sender_->get_CommandUrl(slot), S_OK);
  EXPECT_EQ(std::string(slot), Url(DevicePaths::kPlayStream, "TIMEF=00000000000000"));
  const auto streams = device_->RequestsFor(DevicePaths::kPlayStream);
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(WithoutCacheParameter(streams.front(), "TEMP"),
            std::string(DevicePaths::kPlayStream) + "?TIMEF=11031307064000" + Decoration());
  const std::string missing = Url("/cgi-bin/missing.cgi");
  EXPECT_EQ(sender_->SendCommand(const_cast<char*>(missing.c_str())), E_FAIL);
  const std::string tooLong = Url(DevicePaths::kPlayStream, std::string(240, 'x'));
  EXPECT_EQ(sender_->SendCommand(const_cast<char*>(tooLong.c_str())), E_FAIL);
}

TEST_F(RecorderCommands, MaskIsSentAsOneParameterAndRefusedPastItsBuffer) {
  StartRecorder();
  const std::string mask = "10000000000000000000000000000001";
  ASSERT_EQ(sender_->put_Mask(const_cast<char*>(mask.c_str())), S_OK);
  EXPECT_EQ(device_->PlaybackOf(session_).mask, mask);
  // Characters that would add or cut parameters stay inside the mask's value.
  ASSERT_EQ(sender_->put_Mask(const_cast<char*>("1&UID=0")), S_OK);
  // The device decodes the value back to the original text, while the target checked below carries
  // & and = as %26 and %3D.
  EXPECT_EQ(device_->PlaybackOf(session_).mask, "1&UID=0");
  const auto requests = device_->RequestsFor(DevicePaths::kMask);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(WithoutCacheParameter(requests[0], "TEMP"), std::string(DevicePaths::kMask) + "?MASK=" + mask + Decoration());
  EXPECT_EQ(WithoutCacheParameter(requests[1], "TEMP"), std::string(DevicePaths::kMask) + "?MASK=1%26UID%3D0" + Decoration());
  // Created before the refused call, so that the debug output of that call is caught.
  lumora::platform::DebugOutputCapture debugger;
  const std::string longMask(255, '1');
  EXPECT_EQ(sender_->put_Mask(const_cast<char*>(longMask.c_str())), E_FAIL);
  // The count still stands at 2: the mask of 255 characters is refused before anything is sent.
  EXPECT_EQ(device_->RequestsFor(DevicePaths::kMask).size(), 2u);
  EXPECT_TRUE(debugger.Contains("put_Mask"));
  device_->SetStatusOverride(DevicePaths::kMask, 500);
  // S_FALSE marks a request that the device answered with an error, E_FAIL above a mask that was
  // never sent.
  EXPECT_EQ(sender_->put_Mask(const_cast<char*>(mask.c_str())), S_FALSE);
  device_->SetStatusOverride(DevicePaths::kMask, 0);
}

}  // namespace
