// Multipart streams made by ffmpeg and GStreamer, served over HTTP on loopback as a camera
// would, come out of the receiver's pin as exactly the pictures the tools put in.
#include <memory>

#include "live_fixture.h"
#include "tool_stream_server.h"
#include "tool_streams.h"

using namespace jpeg_live_test;

namespace {

class ToolStreamLive : public LiveTest, public ::testing::WithParamInterface<StreamTool> {
 protected:
  void TearDown() override {
    LiveTest::TearDown();
    server_.reset();
  }
  std::unique_ptr<ToolStreamServer> server_;
};

}  // namespace

TEST_P(ToolStreamLive, DeliversTheToolsPicturesOneASample) {
  const ToolStream& made = ToolMadeStream(GetParam());
  ASSERT_TRUE(made.made) << made.why;
  server_ = std::make_unique<ToolStreamServer>(made.stream);
  ASSERT_GT(server_->Port(), 0);
  MakeReceiver(devicesim::DeviceKind::kCamera);
  ASSERT_EQ(receiver_->put_HttpPort(server_->Port()), S_OK);
  ASSERT_EQ(receiver_->put_RetryInterval(0), S_OK);
  std::string url = "http://127.0.0.1:" + std::to_string(server_->Port()) + "/stream.mjpg";
  ASSERT_EQ(sender_->put_LiveStreamUrl(url.data()), S_OK);
  BuildGraph(false);
  Run();
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  const size_t expected = made.pictures.size();  // the last one too: it is complete without a boundary
  ASSERT_TRUE(sink_->WaitForSamples(expected, 10000)) << sink_->SampleCount();
  EXPECT_EQ(receiver_->StopLive(), S_OK);
  const auto samples = sink_->Samples();
  for (size_t i = 0; i < expected; ++i) {
    EXPECT_EQ(samples[i].data, made.pictures[i]) << "picture " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolStreamLive, ::testing::Values(StreamTool::kFfmpeg, StreamTool::kGstreamer),
                         [](const auto& info) { return info.param == StreamTool::kFfmpeg ? "ffmpeg" : "gstreamer"; });
