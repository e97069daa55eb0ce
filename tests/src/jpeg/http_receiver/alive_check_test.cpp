// The alive-check thread against the simulated devices, driven through a command client of
// the receiver's build of the test's own (under the receiver's request lock): polls only once
// the stream is connected, 200 when the device stops answering and 201 when it answers again, a refused
// second start, and a stop that is not held up for long by a poll the device never answers.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "jpeg/http_receiver/jpeg_alive_check.h"
#include "live_fixture.h"

using namespace jpeg_live_test;
using devicesim::DeviceKind;
using devicesim::DevicePaths;

namespace {

class AliveCheck : public LiveTest, public ::testing::WithParamInterface<DeviceKind> {
 protected:
  void Prepare() {
    devicesim::DeviceConfig config;
    config.kind = GetParam();
    config.fps = 10;
    config.width = 160;
    config.height = 120;
    config.distinctPictures = 4;
    StartDevice(config);
    MakeReceiver(GetParam());
    Configure();
    SetText(&IJpegHttpSender::put_AliveCheckUrl, sender_, Url(DevicePaths::kAlive));
    ASSERT_EQ(sender_->put_AliveCheckInterval(1), S_OK);
    client_ = NewJpegHttpClient(filter_->State()->build);
  }
  HRESULT Start() { return StartAliveCheck(*filter_->State(), client_); }
  HRESULT Stop() { return StopAliveCheck(*filter_->State()); }
  // Live view (recorders in a session) until the receive thread's picture request succeeded.
  void Connect() {
    if (GetParam() == DeviceKind::kRecorder) {
      ASSERT_EQ(sender_->Login(), S_OK);
    }
    BuildGraph(false);
    Run();
    ASSERT_EQ(receiver_->StartLive(), S_OK);
    for (int i = 0; i < 100 && filter_->State()->connected == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(filter_->State()->connected, 1);
  }
  LONG Running() { return AliveCheckRunning(*filter_->State()); }
  void TearDown() override {
    if (filter_ != nullptr) Stop();
    if (client_ != nullptr) CloseHttpSession(client_);
    delete client_;
    LiveTest::TearDown();
  }
  CJpegHttpClientBase* client_ = nullptr;
};

}  // namespace

TEST_P(AliveCheck, DeviceThatStopsAnsweringGets200AndWhenBack201) {
  Prepare();
  ASSERT_NO_FATAL_FAILURE(Connect());
  ASSERT_EQ(Start(), S_OK);
  ASSERT_EQ(Running(), 1);
  ASSERT_TRUE(device_->WaitForRequests(DevicePaths::kAlive, 1, std::chrono::seconds(5)));
  EXPECT_EQ(window_->Count(WM_JPEGHTTP_NOTIFY, kJpegHttpAliveFailed), 0);  // it answered
  if (GetParam() == DeviceKind::kRecorder) {
    EXPECT_NE(device_->RequestsFor(DevicePaths::kAlive).front().target.find("UID="), std::string::npos);
  }
  device_->Faults().unresponsive = true;
  ASSERT_TRUE(window_->WaitFor(WM_JPEGHTTP_NOTIFY, kJpegHttpAliveFailed, 8000));
  EXPECT_EQ(window_->Count(WM_JPEGHTTP_NOTIFY, kJpegHttpAliveBack), 0);
  device_->Faults().unresponsive = false;
  ASSERT_TRUE(window_->WaitFor(WM_JPEGHTTP_NOTIFY, kJpegHttpAliveBack, 8000));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // further answered polls
  EXPECT_EQ(window_->Count(WM_JPEGHTTP_NOTIFY, kJpegHttpAliveBack), 1);
  ASSERT_EQ(Stop(), S_OK);
  EXPECT_EQ(Running(), 0);
}

TEST_P(AliveCheck, TicksSendNothingBeforeTheStreamIsConnected) {
  Prepare();
  ASSERT_EQ(Start(), S_OK);
  ASSERT_EQ(Running(), 1);
  EXPECT_FALSE(device_->WaitForRequests(DevicePaths::kAlive, 1, std::chrono::milliseconds(2500)));
  EXPECT_EQ(window_->Count(WM_JPEGHTTP_NOTIFY, kJpegHttpAliveFailed), 0);
  ASSERT_EQ(Stop(), S_OK);
  EXPECT_EQ(Running(), 0);
}

TEST_P(AliveCheck, SecondStartIsRefused) {
  Prepare();
  ASSERT_EQ(Start(), S_OK);
  EXPECT_EQ(Start(), E_FAIL);
  EXPECT_EQ(Running(), 1);
  ASSERT_EQ(Stop(), S_OK);
  EXPECT_EQ(Running(), 0);
  EXPECT_EQ(Stop(), E_FAIL);  // nothing left to stop
}

TEST_P(AliveCheck, IntervalAndSmoothModeAreHeldWhileTheCheckRuns) {
  Prepare();
  ASSERT_EQ(Start(), S_OK);
  EXPECT_EQ(sender_->put_AliveCheckInterval(30), E_FAIL);
  EXPECT_EQ(sender_->put_SmoothMode(1), E_FAIL);
  LONG interval = 0;
  LONG smooth = 5;
  ASSERT_EQ(sender_->get_AliveCheckInterval(&interval), S_OK);
  ASSERT_EQ(sender_->get_SmoothMode(&smooth), S_OK);
  EXPECT_EQ(interval, 1);
  EXPECT_EQ(smooth, 0);
  ASSERT_EQ(Stop(), S_OK);
  EXPECT_EQ(sender_->put_AliveCheckInterval(30), S_OK);
  EXPECT_EQ(sender_->put_SmoothMode(1), S_OK);
}

TEST_P(AliveCheck, StopWhileThePollHangsEndsTheThread) {
  Prepare();
  ASSERT_NO_FATAL_FAILURE(Connect());
  device_->Faults().unresponsive = true;
  ASSERT_EQ(Start(), S_OK);
  ASSERT_TRUE(device_->WaitForRequests(DevicePaths::kAlive, 1, std::chrono::seconds(5)));
  const auto began = std::chrono::steady_clock::now();
  ASSERT_EQ(Stop(), S_OK);
  const auto took = std::chrono::steady_clock::now() - began;
  EXPECT_EQ(Running(), 0);
  // The poll's own receive time-out (2 s) ends it long before the stop's 30 s bound.
  EXPECT_LT(took, std::chrono::seconds(25));
  device_->Faults().unresponsive = false;
}

INSTANTIATE_TEST_SUITE_P(Builds, AliveCheck, ::testing::Values(DeviceKind::kRecorder, DeviceKind::kCamera),
                         [](const ::testing::TestParamInfo<DeviceKind>& info) {
                           return info.param == DeviceKind::kRecorder ? "Recorder" : "Camera";
                         });
