// Starting live view: channels that stream another codec, the camera's frame-rate parameter
// and failed camera sessions, and the recorder's picture-skip parameter.
#include <chrono>
#include <thread>

#include "live_fixture.h"

using namespace jpeg_live_test;
using devicesim::DeviceKind;
using devicesim::DevicePaths;

namespace {

class StartLive : public LiveTest {
 protected:
  // Rate, size and picture count are overwritten here, so a test can choose only other settings,
  // such as channelCodec. The device is started before the receiver is made and configured.
  void Start(DeviceKind kind, devicesim::DeviceConfig config = {}) {
    config.kind = kind;
    config.fps = 20;
    config.width = 640;
    config.height = 480;
    config.distinctPictures = 1;
    StartDevice(config);
    MakeReceiver(kind);
    Configure();
  }
  // The buffer starts zeroed, so a failed call reports itself and leaves an empty string to
  // compare.
  std::string StreamUrl() {
    char url[256] = {};
    EXPECT_EQ(sender_->get_LiveStreamUrl(url), S_OK);
    return url;
  }
};

}  // namespace

TEST_F(StartLive, ChannelOfAnotherCodecIsAnnouncedAndNotStreamed) {
  devicesim::DeviceConfig config;
  config.channelCodec = "H264";
  Start(DeviceKind::kRecorder, config);
  ASSERT_EQ(sender_->Login(), S_OK);
  EXPECT_EQ(receiver_->StartLive(), S_OK);
  EXPECT_TRUE(window_->WaitFor(WM_JPEGHTTP_CHANNEL, kJpegHttpOtherCodec, 2000));
  // A stream request would arrive from the device's side with some delay; without this wait the
  // check for none could pass too early.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(device_->RequestsFor(DevicePaths::kLiveStream).empty());
  EXPECT_EQ(filter_->State()->codecWord, 3);  // an H.264 channel of a KO recorder
}

// The codec word must still be set although there is no window to tell, so the state does not
// depend on the notification.
TEST_F(StartLive, WithoutNotificationWindowNothingIsPosted) {
  devicesim::DeviceConfig config;
  config.channelCodec = "MPEG4";
  Start(DeviceKind::kRecorder, config);
  ASSERT_EQ(receiver_->put_NotifyWindow(nullptr), S_OK);
  ASSERT_EQ(sender_->Login(), S_OK);
  EXPECT_EQ(receiver_->StartLive(), S_OK);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(window_->Pump().empty());
  EXPECT_EQ(filter_->State()->codecWord, 1);
}

TEST_F(StartLive, DestroyedWindowGetsNothing) {
  devicesim::DeviceConfig config;
  config.channelCodec = "H264";
  Start(DeviceKind::kRecorder, config);
  ASSERT_EQ(sender_->Login(), S_OK);
  // The reset comes before StartLive, so the receiver holds a stale handle when it has a codec to
  // announce; the start must still succeed.
  window_.reset();  // the host destroyed its window but left the handle set
  EXPECT_EQ(receiver_->StartLive(), S_OK);
}

TEST_F(StartLive, RecorderAsksForSkippedPicturesAtALowerRequestedRate) {
  Start(DeviceKind::kRecorder);
  ASSERT_EQ(sender_->Login(), S_OK);
  SetText(&IJpegHttpSender::put_RateQueryUrl, sender_, Url(DevicePaths::kSnapshot));
  // The rate is in tenths of a picture per second, and it is set before StartLive so that the
  // stream URL can reflect it.
  ASSERT_EQ(sender_->put_RequestRate(50), S_OK);  // 5 a second of the device's 30 at 640 x 480
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  EXPECT_EQ(StreamUrl(), Url(DevicePaths::kLiveStream, "CAM=1&SKIP=5"));
  EXPECT_EQ(receiver_->StopLive(), S_OK);
}

struct RateCase {
  // Tenths of a picture per second: 150 means 15.
  LONG tenths;
  const char* parameter;  // nullptr: refused
};

class CameraFrameRate : public StartLive, public ::testing::WithParamInterface<RateCase> {};

TEST_P(CameraFrameRate, FrameRateBecomesAStreamParameter) {
  Start(DeviceKind::kCamera);
  ASSERT_EQ(sender_->put_LiveFrameRate(GetParam().tenths), S_OK);
  // A refusal is S_FALSE, which SUCCEEDED would accept, so the result is compared exactly.
  const HRESULT started = receiver_->StartLive();
  if (GetParam().parameter == nullptr) {
    EXPECT_EQ(started, S_FALSE);
    return;
  }
  ASSERT_EQ(started, S_OK);
  EXPECT_EQ(StreamUrl(), Url(DevicePaths::kLiveStream, std::string("CAM=1&") + GetParam().parameter));
  EXPECT_EQ(receiver_->StopLive(), S_OK);
}

// The value 3 is sent as 0.33, not 0.3, while 5 becomes 0.5 and 150 loses its decimals. The value
// 7 has no parameter and is refused.
INSTANTIATE_TEST_SUITE_P(Rates, CameraFrameRate,
                         ::testing::Values(RateCase{3, "framerate=0.33"}, RateCase{5, "framerate=0.5"},
                                           RateCase{150, "framerate=15"}, RateCase{7, nullptr}));

TEST_F(StartLive, FailedCameraSessionRefusesToStart) {
  Start(DeviceKind::kCamera);
  SetText(&IJpegHttpSender::put_SessionId, sender_, "-2");
  // The result is the plain number -12 cast to HRESULT; being negative, it counts as a failure. No
  // start request may reach the device.
  EXPECT_EQ(receiver_->StartLive(), static_cast<HRESULT>(-12));
  EXPECT_TRUE(device_->RequestsFor(DevicePaths::kLiveStart).empty());
}

TEST_F(StartLive, StopWhilePlayingIsRefused) {
  Start(DeviceKind::kCamera);
  // The mode is set by hand, so no playback is needed to test that both calls are refused.
  filter_->State()->streamMode = kModePlaying;
  EXPECT_EQ(receiver_->StopLive(), S_FALSE);
  EXPECT_EQ(receiver_->StartLive(), S_FALSE);
  // Put back to idle so that the teardown does not meet a filter that claims to be playing.
  filter_->State()->streamMode = kModeIdle;
}
