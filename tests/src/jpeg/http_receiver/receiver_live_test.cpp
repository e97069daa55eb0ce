// Live view end to end against the simulated devices: login, the live stream through the
// JPEG decoder to a capture sink, and the requests as they arrived on the device.
#include <cstdlib>
#include <chrono>
#include <thread>

#include "live_fixture.h"

using namespace jpeg_live_test;
using devicesim::DeviceKind;
using devicesim::DevicePaths;

namespace {

devicesim::DeviceConfig FastDevice(DeviceKind kind) {
  devicesim::DeviceConfig config;
  config.kind = kind;
  config.fps = 25;
  config.width = 320;
  config.height = 240;
  config.distinctPictures = 8;
  return config;
}

class RecorderLive : public LiveTest {
 protected:
  void SetUp() override {
    LiveTest::SetUp();
    StartDevice(FastDevice(DeviceKind::kRecorder));
    MakeReceiver(DeviceKind::kRecorder);
    Configure();
  }
};

}  // namespace

TEST_F(RecorderLive, LogsInAndDeliversDecodedFramesAtTheDevicesRate) {
  ASSERT_EQ(sender_->Login(), S_OK);
  char session[256] = {};
  ASSERT_EQ(sender_->get_SessionId(session), S_OK);
  ASSERT_EQ(device_->Sessions().size(), 1u);
  EXPECT_EQ(std::string(session), device_->Sessions()[0]);

  BuildGraph();
  Run();
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(20, 10000)) << sink_->SampleCount();
  const auto start = std::chrono::steady_clock::now();
  const size_t before = sink_->SampleCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double rate = (sink_->SampleCount() - before) / seconds;
  EXPECT_GT(rate, 12.0);  // 25 a second from the device, generous for a loaded machine
  EXPECT_LT(rate, 40.0);
  EXPECT_EQ(receiver_->StopLive(), S_OK);
  StopGraph();

  const auto samples = sink_->Samples();
  const std::vector<int> numbers = SequenceNumbersOf(samples, 640, 480);
  ASSERT_GE(numbers.size(), 20u);
  // Consecutive pictures of the device, in order (the device cycles through 8).
  int inOrder = 0;
  for (size_t i = 1; i < numbers.size(); ++i) inOrder += numbers[i] == (numbers[i - 1] + 1) % 8 ? 1 : 0;
  EXPECT_GE(inOrder, static_cast<int>(numbers.size()) - 3);
  // Samples carry the running frame counter.
  EXPECT_EQ(samples[0].timeResult, S_OK);
  EXPECT_EQ(samples[1].start - samples[0].start, 1);
  EXPECT_EQ(samples[0].stop, samples[0].start + 1);
}

// A camera of `config` in live view through receiver -> sink, the samples stamped with the
// picture times when `pictureTimes` says so.
class CameraLive : public LiveTest {
 protected:
  void StartLiveView(const devicesim::DeviceConfig& config, bool pictureTimes = false) {
    StartDevice(config);
    MakeReceiver(DeviceKind::kCamera);
    Configure();
    BuildGraph(false);
    ASSERT_EQ(receiver_->put_PictureTimeStamps(pictureTimes ? 1 : 0), S_OK);
    Run();
    ASSERT_EQ(receiver_->StartLive(), S_OK);
  }
};

// Cameras differ in what follows the frame header's tags inside the comment segment; whichever
// way, every picture brings its own time and tags (a lost header would repeat the time of the
// picture before it, or give none at all).
class HeaderLayouts : public CameraLive, public ::testing::WithParamInterface<devicesim::HeaderLayout> {};

TEST_P(HeaderLayouts, EveryPictureCarriesItsOwnTimeAndTags) {
  devicesim::DeviceConfig config = FastDevice(DeviceKind::kCamera);
  config.headerLayout = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartLiveView(config, true));
  ASSERT_TRUE(sink_->WaitForSamples(8, 10000)) << sink_->SampleCount();
  EXPECT_EQ(receiver_->StopLive(), S_OK);
  LONG rate = 0;
  ASSERT_EQ(sender_->get_FrameTag9(&rate), S_OK);
  EXPECT_EQ(rate, 250);  // 25 pictures a second, in tenths
  ULONGLONG key = 0;
  ASSERT_EQ(sender_->get_FrameTag11(&key), S_OK);
  EXPECT_NE(key, 0u);
  StopGraph();
  const auto samples = sink_->Samples();
  const LONGLONG nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
  for (size_t i = 0; i < samples.size(); ++i) {
    EXPECT_LT(std::llabs(samples[i].start / 10000 - nowMs), 60000) << "picture " << i;
    if (i > 0) {
      EXPECT_GT(samples[i].start, samples[i - 1].start) << "picture " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, HeaderLayouts,
                         ::testing::Values(devicesim::HeaderLayout::kSpareBytes,
                                           devicesim::HeaderLayout::kTagsFillSegment,
                                           devicesim::HeaderLayout::kAlternate));

// A camera that answers each live request with one picture and closes the connection: the
// receiver connects again for the next, and no picture is lost on the way.
TEST_F(CameraLive, DeviceThatClosesAfterEachPictureLosesNone) {
  devicesim::DeviceConfig config = FastDevice(DeviceKind::kCamera);
  config.livePicturesPerConnection = 1;
  ASSERT_NO_FATAL_FAILURE(StartLiveView(config));
  EXPECT_TRUE(sink_->WaitForSamples(10, 20000)) << sink_->SampleCount() << " of " << device_->PicturesSent();
  EXPECT_EQ(receiver_->StopLive(), S_OK);
  StopGraph();
  // The device may have written one more picture while the stop was on its way.
  EXPECT_GE(sink_->SampleCount() + 1, device_->PicturesSent());
  EXPECT_GE(device_->RequestsFor(DevicePaths::kLiveStream).size(), 10u);
}

// The caller says how much room its buffer has; the block is copied only when it fits.
TEST_F(CameraLive, FrameTagDataIsCopiedOnlyIntoRoomThatHoldsIt) {
  devicesim::DeviceConfig config = FastDevice(DeviceKind::kCamera);
  config.headerLayout = devicesim::HeaderLayout::kSpareBytes;
  ASSERT_NO_FATAL_FAILURE(StartLiveView(config));
  ASSERT_TRUE(sink_->WaitForSamples(3, 10000));
  EXPECT_EQ(receiver_->StopLive(), S_OK);
  // The simulated camera's tag list: 17 (time, 12 bytes), 18 (hundredths, 6), 9 (rate, 6),
  // 11 (key, 12), 12 (show, 6).
  constexpr LONG kBlock = 42;
  struct Room {
    LONG room;
    LONG size;
    bool copied;
  };
  for (const Room& r : {Room{0, kBlock, false}, Room{10, kBlock, false}, Room{kBlock, kBlock, true},
                        Room{200, kBlock, true}}) {
    std::vector<BYTE> buffer(256, 0xEE);
    LONG size = r.room;
    ASSERT_EQ(sender_->GetFrameTagData(buffer.data(), &size), S_OK);
    EXPECT_EQ(size, r.size) << "room " << r.room;
    const std::vector<BYTE> head(buffer.begin(), buffer.begin() + 4);
    const std::vector<BYTE> expected = r.copied ? std::vector<BYTE>{0x00, 0x11, 0x00, 0x0C} : std::vector<BYTE>(4, 0xEE);
    EXPECT_EQ(head, expected) << "room " << r.room;
    EXPECT_EQ(buffer[kBlock], 0xEE) << "nothing behind the block, room " << r.room;
  }
  LONG size = 0;
  ASSERT_EQ(sender_->GetFrameTagData(nullptr, &size), S_OK);
  EXPECT_EQ(size, kBlock);
  EXPECT_EQ(sender_->GetFrameTagData(nullptr, nullptr), E_POINTER);
}
