// The receive thread's playback rounds, driven through its control words as the playback
// commands drive it: one picture per request, the next request paced to the picture times.
#include <chrono>
#include <thread>

#include "live_fixture.h"

using namespace jpeg_live_test;
using devicesim::DeviceKind;
using devicesim::DevicePaths;

namespace {

class ReceivePlayback : public LiveTest {
 protected:
  // A logged-in recorder whose play stream answers one picture at the time `timef`, and the
  // receiver's thread idle in front of it with the graph running.
  JpegReceiverState* StartPlayStream(const std::string& timef) {
    devicesim::DeviceConfig config;
    config.kind = DeviceKind::kRecorder;
    config.fps = 10;  // pictures a tenth of a second apart, as the frame header says
    config.width = 160;
    config.height = 120;
    config.distinctPictures = 2;
    StartDevice(config);
    MakeReceiver(DeviceKind::kRecorder);
    Configure();
    EXPECT_EQ(sender_->Login(), S_OK);
    SetText(&IJpegHttpSender::put_LiveStreamUrl, sender_, Url(DevicePaths::kPlayStream, "TIMEF=" + timef));
    BuildGraph(false);
    EXPECT_EQ(receiver_->put_PictureTimeStamps(1), S_OK);
    Run();
    return filter_->State();
  }
};

}  // namespace

TEST_F(ReceivePlayback, RoundsArePacedToThePictureTimes) {
  JpegReceiverState* state = StartPlayStream("11031307064000");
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

// A playback asked for without a time (request time 0) is paced by the device's frame rate,
// not by the distance of its pictures from 1970, which would hold the next request for weeks.
TEST_F(ReceivePlayback, WithoutRequestTimeKeepsRequesting) {
  // 2011/04/15 13:44:51: 1302875091 s, whose distance from 0 in ms does not fit 32 bits.
  JpegReceiverState* state = StartPlayStream("11041513445100");
  state->requestStartSeconds = 0;
  state->requestStartHundredths = 0;
  state->streamMode = kModePlaying;
  state->phase = 3;
  state->startKind = 3;  // the round after a played batch: paced against the request time
  SetEvent(state->startEvent);
  EXPECT_TRUE(device_->WaitForRequests(DevicePaths::kPlayStream, 4, std::chrono::seconds(10)))
      << device_->RequestsFor(DevicePaths::kPlayStream).size() << " requests";
  ResetEvent(state->startEvent);
  state->streamMode = kModeStopped;
  StopGraph();
}
