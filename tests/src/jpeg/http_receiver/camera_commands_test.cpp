// The camera build's settings commands against the simulated camera: the camera name overlay
// and the black-and-white switch as they arrive, their refusals, and the inert playback
// entries of this build.
#include <chrono>
#include <thread>

#include "live_fixture.h"

using namespace jpeg_live_test;
using devicesim::DeviceKind;
using devicesim::DevicePaths;

namespace {

// Drives the camera build of the receiver against a simulated camera and looks at a settings
// command from both ends: the request target that arrived and the setting the camera took from it.
// A test calls Start() first, then a put_ method on sender_, and reads the outcome from device_.
// LastRequest() removes the parts of a target that change from run to run, so that the rest can be
// compared as plain text. The frame-rate test sets up its own device instead, because it needs a
// known picture rate.
class CameraCommands : public LiveTest {
 protected:
  void Start() {
    devicesim::DeviceConfig config;
    config.kind = DeviceKind::kCamera;
    config.width = 160;
    config.height = 120;
    config.distinctPictures = 1;
    StartDevice(config);
    MakeReceiver(DeviceKind::kCamera);
    Configure();
    SetText(&IJpegHttpSender::put_CameraIdUrl, sender_, Url(DevicePaths::kCameraId));
    SetText(&IJpegHttpSender::put_BlackWhiteUrl, sender_, Url(DevicePaths::kBlackWhite));
  }
  // The last request on `path` without its cache-defeating parameter and its time.
  std::string LastRequest(const char* path) {
    const auto requests = device_->RequestsFor(path);
    // The failure texts equal no expected target, so a missing request or a misplaced time shows
    // up in the failed comparison itself.
    if (requests.empty()) return "none";
    const std::string target = WithoutCacheParameter(requests.back(), "page");
    const size_t time = target.rfind("&TIMEF=");
    // The 21 characters are the 7 of "&TIMEF=" and 14 of time, so this also demands that the time
    // is the last parameter: "?camid_display=0&UID=-1&TIMEF=11031307064000" becomes
    // "?camid_display=0&UID=-1".
    return time == std::string::npos || target.size() - time != 21 ? "no time in " + target : target.substr(0, time);
  }
};

}  // namespace

TEST_F(CameraCommands, CameraIdIsShownWithItsTextOrHidden) {
  Start();
  const std::string sixteen = "Gate 2 / North 1";  // 16 characters
  ASSERT_EQ(sender_->put_CameraId(const_cast<char*>(sixteen.c_str())), S_OK);
  // Spaces arrive as %20 while the slash stays as it is. No Login() came before, and the session
  // is then sent as -1.
  EXPECT_EQ(LastRequest(DevicePaths::kCameraId),
            std::string(DevicePaths::kCameraId) + "?camid_display=1&camid=Gate%202%20/%20North%201&UID=-1");
  EXPECT_EQ(device_->CameraSettings().id, sixteen);
  EXPECT_EQ(device_->CameraSettings().idDisplay, 1);
  ASSERT_EQ(sender_->put_CameraId(nullptr), S_OK);
  EXPECT_EQ(LastRequest(DevicePaths::kCameraId), std::string(DevicePaths::kCameraId) + "?camid_display=0&UID=-1");
  EXPECT_EQ(device_->CameraSettings().idDisplay, 0);
  // A text that would add a parameter stays one value.
  ASSERT_EQ(sender_->put_CameraId(const_cast<char*>("a&camid_display=")), S_OK);
  // Sent unescaped, the text would end at "a" and be followed by a second, empty camid_display.
  EXPECT_EQ(device_->CameraSettings().id, "a&camid_display=");
  EXPECT_EQ(device_->CameraSettings().idDisplay, 1);
}

TEST_F(CameraCommands, CameraIdLongerThanSixteenIsRefusedUnsent) {
  Start();
  const size_t before = device_->RequestsFor(DevicePaths::kCameraId).size();
  // 17 characters, one over the limit. The unchanged request count shows that the refusal happens
  // before anything is sent.
  EXPECT_EQ(sender_->put_CameraId(const_cast<char*>("Gate 2 / North 12")), E_FAIL);
  EXPECT_EQ(device_->RequestsFor(DevicePaths::kCameraId).size(), before);
  device_->SetStatusOverride(DevicePaths::kCameraId, 500);
  // A valid text that the device answers with an error gives S_FALSE, not E_FAIL. S_FALSE is a
  // success code, so a caller testing with FAILED() does not notice it.
  EXPECT_EQ(sender_->put_CameraId(const_cast<char*>("Gate")), S_FALSE);
  device_->SetStatusOverride(DevicePaths::kCameraId, 0);
}

struct BlackWhiteCase {
  LONG mode;
  const char* value;
};

class CameraBlackWhite : public CameraCommands, public ::testing::WithParamInterface<BlackWhiteCase> {};

TEST_P(CameraBlackWhite, ModeIsSentByName) {
  Start();
  ASSERT_EQ(sender_->put_BlackWhite(GetParam().mode), S_OK);
  EXPECT_EQ(LastRequest(DevicePaths::kBlackWhite),
            std::string(DevicePaths::kBlackWhite) + "?black_white=" + GetParam().value + "&UID=-1");
  EXPECT_EQ(device_->CameraSettings().blackWhite, GetParam().value);
}

// 0 to 4 each have a name of their own; 5 and -1 lie just outside that range and are sent as
// "off".
INSTANTIATE_TEST_SUITE_P(Modes, CameraBlackWhite,
                         ::testing::Values(BlackWhiteCase{0, "off"}, BlackWhiteCase{1, "on"}, BlackWhiteCase{2, "auto1"},
                                           BlackWhiteCase{3, "auto2"}, BlackWhiteCase{4, "auto"},
                                           BlackWhiteCase{5, "off"}, BlackWhiteCase{-1, "off"}));

TEST_F(CameraCommands, PlaybackEntriesSendNothing) {
  Start();
  // Drops whatever the setup sent, so the emptiness check below covers the playback calls alone.
  device_->ClearRequests();
  EXPECT_EQ(sender_->PlayRecorded(const_cast<char*>("2011/03/13 07:06:40")), S_OK);
  EXPECT_EQ(sender_->PausePlay(), S_OK);
  EXPECT_EQ(sender_->StepForward(), S_OK);
  EXPECT_EQ(sender_->StepBackward(), S_OK);
  EXPECT_EQ(sender_->SeekRecorded(nullptr), S_OK);
  EXPECT_EQ(sender_->ResumePlay(), S_OK);
  EXPECT_EQ(sender_->PlayFromPicture(0), S_OK);
  EXPECT_EQ(sender_->StopPlay(0), S_OK);
  EXPECT_EQ(sender_->put_Mask(const_cast<char*>("1")), S_OK);
  EXPECT_TRUE(device_->Requests().empty());
  EXPECT_EQ(filter_->State()->streamMode, kModeIdle);
}

// The frame-rate parameter reaches the camera, which then sends fewer pictures: five a
// second of its twenty.
TEST_F(CameraCommands, LiveFrameRateSlowsTheCamerasStream) {
  devicesim::DeviceConfig config;
  config.kind = DeviceKind::kCamera;
  config.fps = 20;
  config.width = 160;
  config.height = 120;
  config.distinctPictures = 1;
  StartDevice(config);
  MakeReceiver(DeviceKind::kCamera);
  Configure();
  // The value 50 set here goes out as framerate=5.
  ASSERT_EQ(sender_->put_LiveFrameRate(50), S_OK);
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  ASSERT_TRUE(device_->WaitForRequests(DevicePaths::kLiveStream, 1, std::chrono::seconds(5)));
  EXPECT_NE(device_->RequestsFor(DevicePaths::kLiveStream).front().target.find("framerate=5"), std::string::npos);
  // Counted from after the stream request arrived, so connecting does not use up part of the two
  // seconds.
  const uint64_t before = device_->PicturesSent();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const uint64_t sent = device_->PicturesSent() - before;
  // Five a second for two seconds is about 10 pictures. The wide band allows for timing, the lower
  // bound catches a stalled stream and the upper one stays far below the full rate.
  EXPECT_GE(sent, 3u);
  EXPECT_LE(sent, 16u) << "the full rate would be about 40";
  EXPECT_EQ(receiver_->StopLive(), S_OK);
}
