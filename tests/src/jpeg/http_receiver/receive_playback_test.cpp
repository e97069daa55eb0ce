// The receive thread's playback rounds, driven through its control words as the playback
// commands drive it: one picture per request, the next request paced to the picture times.
#include <chrono>
#include <thread>

#include "live_fixture.h"

using namespace jpeg_live_test;
using devicesim::DeviceKind;
using devicesim::DevicePaths;

TEST_F(LiveTest, PlaybackRoundsArePacedToThePictureTimes) {
  devicesim::DeviceConfig config;
  config.kind = DeviceKind::kRecorder;
  config.fps = 10;  // pictures a tenth of a second apart, as the frame header says
  config.width = 160;
  config.height = 120;
  config.distinctPictures = 2;
  StartDevice(config);
  MakeReceiver(DeviceKind::kRecorder);
  Configure();
  ASSERT_EQ(sender_->Login(), S_OK);
  SetText(&IJpegHttpSender::put_LiveStreamUrl, sender_, Url(DevicePaths::kPlayStream, "TIMEF=11031307064000"));
  BuildGraph(false);
  ASSERT_EQ(receiver_->put_PictureTimeStamps(1), S_OK);
  Run();
  JpegReceiverState* state = filter_->State();
  state->requestStartSeconds = 1300000000;
  state->streamMode = kModePlaying;
  state->startKind = 2;
  const auto start = std::chrono::steady_clock::now();
  SetEvent(state->startEvent);
  ASSERT_TRUE(device_->WaitForRequests(DevicePaths::kPlayStream, 4, std::chrono::seconds(10)));
  // Three paced gaps of the frame-rate wait (100 ms at 10 pictures a second) at least.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  ResetEvent(state->startEvent);
  state->streamMode = kModeStopped;
  ASSERT_TRUE(sink_->WaitForSamples(3, 5000));
  const auto requests = device_->RequestsFor(DevicePaths::kPlayStream);
  // Each round is one request for one picture; the thread closed and paced each.
  EXPECT_GE(device_->PicturesSent() + 1, requests.size());
  EXPECT_LE(device_->PicturesSent(), requests.size());
  const auto first = sink_->Sample(0);
  EXPECT_EQ(first.start, 1300000000000LL * 10000);  // the time the request asked for
  StopGraph();
}
