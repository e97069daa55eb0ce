// Starting live view: channels that stream another codec, the camera's frame-rate parameter
// and failed camera sessions, and the recorder's picture-skip parameter.
#include <chrono>
#include <thread>

#include "live_fixture.h"

using namespace jpeg_live_test;
using devicesim::DeviceKind;
using devicesim::DevicePaths;

namespace {

// Starts live view on a simulated camera or recorder and checks what is sent, returned and left
// behind. A test fills a device configuration, starts the device, then makes and configures a
// receiver of the same kind; the recorder tests log in before StartLive, while the camera tests
// here do not. Results are read from the stream URL the sender keeps, the requests the device
// recorded and the filter's shared state. Two parameterized suites repeat this path over picture
// sizes with requested rates, and over camera frame rates.
class StartLive : public LiveTest {
 protected:
  // The kind, rate, size and picture count set here overwrite the caller's, so a test can only
  // pass other fields, such as channelCodec.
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
  // The pause gives a wrongly sent stream request time to reach the device; without it the check
  // for an empty list could pass too early.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(device_->RequestsFor(DevicePaths::kLiveStream).empty());
  EXPECT_EQ(filter_->State()->codecWord, 3);  // an H.264 channel of a KO recorder
}

TEST_F(StartLive, WithoutNotificationWindowNothingIsPosted) {
  devicesim::DeviceConfig config;
  config.channelCodec = "MPEG4";
  Start(DeviceKind::kRecorder, config);
  ASSERT_EQ(receiver_->put_NotifyWindow(nullptr), S_OK);
  ASSERT_EQ(sender_->Login(), S_OK);
  EXPECT_EQ(receiver_->StartLive(), S_OK);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(window_->Pump().empty());
  // The codec word shows that the channel's codec was still noticed, so the empty message queue
  // does not come from a check that never ran.
  EXPECT_EQ(filter_->State()->codecWord, 1);
}

TEST_F(StartLive, DestroyedWindowGetsNothing) {
  devicesim::DeviceConfig config;
  config.channelCodec = "H264";
  Start(DeviceKind::kRecorder, config);
  ASSERT_EQ(sender_->Login(), S_OK);
  window_.reset();  // the host destroyed its window but left the handle set
  EXPECT_EQ(receiver_->StartLive(), S_OK);
}

TEST_F(StartLive, RecorderAsksForSkippedPicturesAtALowerRequestedRate) {
  Start(DeviceKind::kRecorder);
  ASSERT_EQ(sender_->Login(), S_OK);
  SetText(&IJpegHttpSender::put_RateQueryUrl, sender_, Url(DevicePaths::kSnapshot));
  ASSERT_EQ(sender_->put_RequestRate(50), S_OK);  // 5 a second of the device's 30 at 640 x 480
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  // 30 a second divided by the requested 5 is 6: one picture in six is kept and five are skipped.
  // StartLive puts the skip into the URL that this property returns.
  EXPECT_EQ(StreamUrl(), Url(DevicePaths::kLiveStream, "CAM=1&SKIP=5"));
  EXPECT_EQ(receiver_->StopLive(), S_OK);
}

// The skip that brings the device's rate for the picture size down to the requested rate:
// the large pictures stream at 15, 20 and 1 a second at the device's full rate, a result of 1
// is raised to 2, and no skip is asked for when none is needed.
struct SkipCase {
  int width;
  int height;
  LONG requestTenths;
  const char* parameter;  // nullptr: the stream URL stays as configured
};

// Built on LiveTest rather than StartLive, because StartLive::Start would overwrite the picture
// size that a case sets.
class RecorderSkip : public LiveTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(RecorderSkip, SkipFollowsThePictureSizeAndTheRequestedRate) {
  devicesim::DeviceConfig config;
  config.kind = DeviceKind::kRecorder;
  config.width = GetParam().width;
  config.height = GetParam().height;
  config.distinctPictures = 1;
  StartDevice(config);
  MakeReceiver(DeviceKind::kRecorder);
  Configure();
  ASSERT_EQ(sender_->Login(), S_OK);
  SetText(&IJpegHttpSender::put_RateQueryUrl, sender_, Url(DevicePaths::kSnapshot));
  ASSERT_EQ(sender_->put_RequestRate(GetParam().requestTenths), S_OK);
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  char url[256] = {};
  ASSERT_EQ(sender_->get_LiveStreamUrl(url), S_OK);
  const std::string parameter = GetParam().parameter == nullptr ? "" : std::string("&") + GetParam().parameter;
  EXPECT_EQ(std::string(url), Url(DevicePaths::kLiveStream, "CAM=1" + parameter));
  const auto streams = device_->RequestsFor(DevicePaths::kLiveStream);
  ASSERT_FALSE(streams.empty());
  // The prefix stops at &UID= because the session behind it varies. With no parameter expected,
  // &UID= must follow CAM=1 directly, so a stray SKIP fails the match.
  const std::string sent = std::string(DevicePaths::kLiveStream) + "?CAM=1" + parameter + "&UID=";
  EXPECT_EQ(streams.front().target.rfind(sent, 0), 0u) << streams.front().target;  // what went on the wire
  EXPECT_EQ(receiver_->StopLive(), S_OK);
}

// In the last row the requested 30 a second equals the device's rate, so no SKIP appears.
INSTANTIATE_TEST_SUITE_P(Sizes, RecorderSkip,
                         ::testing::Values(SkipCase{640, 480, 50, "SKIP=5"}, SkipCase{1280, 960, 50, "SKIP=11"},
                                           SkipCase{960, 720, 50, "SKIP=8"}, SkipCase{2048, 1536, 50, "SKIP=2"},
                                           SkipCase{1280, 960, 10, "SKIP=59"}, SkipCase{320, 240, 50, "SKIP=2"},
                                           SkipCase{640, 480, 300, nullptr}));

struct RateCase {
  LONG tenths;
  const char* parameter;  // nullptr: refused
};

class CameraFrameRate : public StartLive, public ::testing::WithParamInterface<RateCase> {};

TEST_P(CameraFrameRate, FrameRateBecomesAStreamParameter) {
  Start(DeviceKind::kCamera);
  // The setter accepts even a rate that cannot be used, such as 7 tenths; the refusal comes later,
  // from StartLive as S_FALSE.
  ASSERT_EQ(sender_->put_LiveFrameRate(GetParam().tenths), S_OK);
  const HRESULT started = receiver_->StartLive();
  if (GetParam().parameter == nullptr) {
    EXPECT_EQ(started, S_FALSE);
    return;
  }
  ASSERT_EQ(started, S_OK);
  EXPECT_EQ(StreamUrl(), Url(DevicePaths::kLiveStream, std::string("CAM=1&") + GetParam().parameter));
  EXPECT_EQ(receiver_->StopLive(), S_OK);
}

// Rates are tenths: 150 becomes 15 and 5 becomes 0.5, but 3 is sent as 0.33, not 0.3.
INSTANTIATE_TEST_SUITE_P(Rates, CameraFrameRate,
                         ::testing::Values(RateCase{3, "framerate=0.33"}, RateCase{5, "framerate=0.5"},
                                           RateCase{150, "framerate=15"}, RateCase{7, nullptr}));

TEST_F(StartLive, FailedCameraSessionRefusesToStart) {
  Start(DeviceKind::kCamera);
  SetText(&IJpegHttpSender::put_SessionId, sender_, "-2");
  // Session -2 comes back as the result -12, and the refusal happens before the live-start request
  // is sent.
  EXPECT_EQ(receiver_->StartLive(), static_cast<HRESULT>(-12));
  EXPECT_TRUE(device_->RequestsFor(DevicePaths::kLiveStart).empty());
}

TEST_F(StartLive, StopWhilePlayingIsRefused) {
  Start(DeviceKind::kCamera);
  // The playing mode is set by hand, without a playback, so it must also be put back by hand at
  // the end.
  filter_->State()->streamMode = kModePlaying;
  EXPECT_EQ(receiver_->StopLive(), S_FALSE);
  EXPECT_EQ(receiver_->StartLive(), S_FALSE);
  filter_->State()->streamMode = kModeIdle;
}
