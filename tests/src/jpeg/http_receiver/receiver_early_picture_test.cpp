// A device that writes a picture and then waits before the next part's boundary: the picture
// (and its decoded frame) reaches the sink while the device still holds the boundary back,
// with and without a Content-Length in the part.
#include "live_fixture.h"

#include <algorithm>

using namespace jpeg_live_test;
using devicesim::DeviceKind;

namespace {

struct HoldCase {
  bool partLength;  // the device declares each part's Content-Length
  bool decode;      // receiver -> decoder -> sink, else receiver -> sink
};

class BoundaryHeldBack : public LiveTest, public ::testing::WithParamInterface<HoldCase> {};

std::string HoldCaseName(const ::testing::TestParamInfo<HoldCase>& info) {
  return std::string(info.param.partLength ? "length" : "no_length") + (info.param.decode ? "_frame" : "_picture");
}

}  // namespace

TEST_P(BoundaryHeldBack, PictureReachesTheSinkBeforeTheBoundaryIsSent) {
  devicesim::DeviceConfig config;
  config.kind = DeviceKind::kCamera;
  config.fps = 25;
  config.width = 320;
  config.height = 240;
  config.distinctPictures = 4;
  config.partLength = GetParam().partLength;
  StartDevice(config);
  device_->Faults().holdBoundary = true;
  MakeReceiver(DeviceKind::kCamera);
  Configure();
  BuildGraph(GetParam().decode);
  Run();
  ASSERT_EQ(receiver_->StartLive(), S_OK);

  ASSERT_TRUE(sink_->WaitForSamples(1, 20000)) << "the first picture did not leave before its boundary";
  EXPECT_EQ(device_->PicturesSent(), 1u);  // still held: the next part has not been written
  const auto first = sink_->Samples();
  ASSERT_GE(first.size(), 1u);
  if (GetParam().decode) {
    EXPECT_EQ(SequenceNumbersOf(first, 640, 480).front(), 0);
  } else {
    // The whole picture as the device sent it: its frame header, then the picture's bytes.
    const std::vector<uint8_t> jpeg = device_->PictureBytes(0);
    const std::vector<uint8_t>& got = first[0].data;
    ASSERT_GT(got.size(), jpeg.size());
    EXPECT_TRUE(std::equal(jpeg.begin() + 2, jpeg.end(), got.end() - static_cast<long>(jpeg.size() - 2)));
    EXPECT_EQ(got[2], 0xFF);
    EXPECT_EQ(got[3], 0xFE);
  }

  device_->Faults().holdBoundary = false;  // the boundary follows; the stream goes on
  ASSERT_TRUE(sink_->WaitForSamples(6, 20000)) << sink_->SampleCount();
  EXPECT_EQ(receiver_->StopLive(), S_OK);
  StopGraph();
  if (GetParam().decode) {
    const std::vector<int> numbers = SequenceNumbersOf(sink_->Samples(), 640, 480);
    for (size_t i = 1; i < 6; ++i) EXPECT_EQ(numbers[i], (numbers[i - 1] + 1) % 4) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, BoundaryHeldBack,
                         ::testing::Values(HoldCase{true, true}, HoldCase{false, true}, HoldCase{true, false},
                                           HoldCase{false, false}),
                         HoldCaseName);
