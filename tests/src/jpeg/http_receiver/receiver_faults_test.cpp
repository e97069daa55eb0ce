// Field faults against the simulated devices: refused sessions, stalled and cut streams, a
// device that goes away or stops answering, and damaged streams. The receiver retries as the
// devices expect and recovers by itself when the device comes back.
#include <chrono>
#include <thread>

#include "live_fixture.h"

using namespace jpeg_live_test;
using devicesim::DeviceKind;
using devicesim::DevicePaths;

namespace {

class Faults : public LiveTest {
 protected:
  void Start(DeviceKind kind, devicesim::DeviceConfig config = {}) {
    config.kind = kind;
    config.fps = 30;
    config.width = 160;
    config.height = 120;
    config.distinctPictures = 4;
    StartDevice(config);
    MakeReceiver(kind);
    Configure();
    ASSERT_EQ(sender_->put_HttpTimeout(1), S_OK);
    BuildGraph();
    Run();
  }
  // True once `more` further frames reached the sink.
  bool FramesFlow(size_t more, DWORD timeoutMs) {
    const size_t now = sink_->SampleCount();
    return sink_->WaitForSamples(now + more, timeoutMs);
  }
  size_t StreamRequests() { return device_->RequestsFor(DevicePaths::kLiveStream).size(); }
};

}  // namespace

TEST_F(Faults, RefusedSessionPostsConnectionFailedOnceAndStaysIdle) {
  Start(DeviceKind::kRecorder);
  SetText(&IJpegHttpSender::put_SessionId, sender_, "999");  // not a session of this device
  SetText(&IJpegHttpSender::put_LiveStartUrl, sender_, "");  // straight to the stream
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  ASSERT_TRUE(window_->WaitFor(WM_JPEGHTTP_NOTIFY, kJpegHttpConnectionFailed, 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(window_->Count(WM_JPEGHTTP_NOTIFY, kJpegHttpConnectionFailed), 1);
  EXPECT_EQ(StreamRequests(), 1u);  // 401 is final: no further attempts until the next start
  EXPECT_EQ(filter_->State()->threadState, kThreadIdle);
  EXPECT_EQ(receiver_->StopLive(), S_OK);
}

TEST_F(Faults, CameraWithWrongPasswordIsRefused) {
  Start(DeviceKind::kCamera);
  SetText(&IJpegHttpSender::put_Password, sender_, "wrong");
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  EXPECT_TRUE(window_->WaitFor(WM_JPEGHTTP_NOTIFY, kJpegHttpConnectionFailed, 5000));
  EXPECT_EQ(sink_->SampleCount(), 0u);
}

TEST_F(Faults, CutConnectionIsMadeAgain) {
  Start(DeviceKind::kCamera);
  device_->Faults().cutAfterPictures = 5;
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(20, 10000)) << sink_->SampleCount();
  EXPECT_GE(StreamRequests(), 4u);
  EXPECT_EQ(receiver_->StopLive(), S_OK);
}

TEST_F(Faults, StalledStreamTimesOutAndRecovers) {
  Start(DeviceKind::kCamera);
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  ASSERT_TRUE(FramesFlow(5, 5000));
  device_->Faults().stall = true;
  const size_t before = StreamRequests();
  // The 1 s receive time-out ends the read; the receiver connects anew (and meets the stall).
  ASSERT_TRUE(device_->WaitForRequests(DevicePaths::kLiveStream, before + 1, std::chrono::seconds(8)));
  device_->Faults().stall = false;
  EXPECT_TRUE(FramesFlow(10, 8000));
  EXPECT_EQ(receiver_->StopLive(), S_OK);
}

TEST_F(Faults, DeviceThatGoesAwayIsRetriedUntilItComesBack) {
  Start(DeviceKind::kCamera);
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  ASSERT_TRUE(FramesFlow(5, 5000));
  device_->Stop();  // connections are refused from now on
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_EQ(window_->Count(WM_JPEGHTTP_NOTIFY, kJpegHttpConnectionFailed), 0);  // retried, not given up
  ASSERT_TRUE(device_->Restart());
  EXPECT_TRUE(FramesFlow(10, 8000));
  EXPECT_EQ(receiver_->StopLive(), S_OK);
}

TEST_F(Faults, DeviceThatStopsAnsweringIsRetriedUntilItAnswers) {
  Start(DeviceKind::kCamera);
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  ASSERT_TRUE(FramesFlow(5, 5000));
  device_->Faults().unresponsive = true;
  const size_t before = StreamRequests();
  ASSERT_TRUE(device_->WaitForRequests(DevicePaths::kLiveStream, before + 2, std::chrono::seconds(10)));
  device_->Faults().unresponsive = false;
  EXPECT_TRUE(FramesFlow(10, 8000));
  EXPECT_EQ(receiver_->StopLive(), S_OK);
}

TEST_F(Faults, DamagedStreamKeepsDeliveringPictures) {
  Start(DeviceKind::kCamera);
  device_->Faults().garbageEvery = 3;
  device_->Faults().truncateEvery = 4;
  device_->Faults().oversizedTagEvery = 5;
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(30, 10000)) << sink_->SampleCount();
  EXPECT_EQ(StreamRequests(), 1u);  // one connection throughout
  EXPECT_EQ(receiver_->StopLive(), S_OK);
}

TEST_F(Faults, SlowLinkStillDelivers) {
  Start(DeviceKind::kCamera);
  device_->Faults().bytesPerSecond = 60000;
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  EXPECT_TRUE(sink_->WaitForSamples(5, 10000)) << sink_->SampleCount();
  EXPECT_EQ(receiver_->StopLive(), S_OK);
}
