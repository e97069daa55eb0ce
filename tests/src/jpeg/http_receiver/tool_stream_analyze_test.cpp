// Streams muxed by ffmpeg and GStreamer are cut into exactly the pictures that went in,
// however the bytes arrive.
#include <gtest/gtest.h>

#include "analyzer_fakes.h"
#include "tool_streams.h"

using namespace jpeg_live_test;

namespace {

struct ToolCase {
  StreamTool tool;
  size_t chunk;
};

class ToolStreamAnalyze : public ::testing::TestWithParam<ToolCase> {};

std::string CaseName(const ::testing::TestParamInfo<ToolCase>& info) {
  return std::string(info.param.tool == StreamTool::kFfmpeg ? "ffmpeg" : "gstreamer") + "_chunk" +
         std::to_string(info.param.chunk);
}

}  // namespace

TEST_P(ToolStreamAnalyze, CutsTheSamePicturesTheToolPutIn) {
  const ToolStream& made = ToolMadeStream(GetParam().tool);
  ASSERT_TRUE(made.made) << made.why;
  FakeOwner owner;
  CJpegStreamAnalyze analyzer;
  analyzer.SetOwner(&owner);
  StreamFeeder feeder(analyzer);
  feeder.FeedInChunks(made.stream, GetParam().chunk);
  // Every part comes out byte for byte, the last one too: ffmpeg closes its stream with a
  // boundary, multipartmux does not, and the picture is complete without it.
  ASSERT_EQ(feeder.Pictures().size(), made.pictures.size());
  for (size_t i = 0; i < feeder.Pictures().size(); ++i) EXPECT_EQ(feeder.Pictures()[i], made.pictures[i]) << i;
  EXPECT_EQ(feeder.Drops(), 0);
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolStreamAnalyze,
                         ::testing::Values(ToolCase{StreamTool::kFfmpeg, 1}, ToolCase{StreamTool::kFfmpeg, 1460},
                                           ToolCase{StreamTool::kFfmpeg, 65536},
                                           ToolCase{StreamTool::kGstreamer, 7},
                                           ToolCase{StreamTool::kGstreamer, 49152}),
                         CaseName);
