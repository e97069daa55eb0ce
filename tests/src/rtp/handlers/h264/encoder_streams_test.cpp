// Streams of encoders no one here wrote, through the handler in a graph: ffmpeg's libx264
// (baseline, main with B-frames, high with 4 and 2 slices and a cropped size) sent by ffmpeg's
// RTP muxer, and GStreamer's x264enc sent by rtph264pay at three fragment sizes. The frames
// hold the NAL units of ffmpeg's elementary stream of the same encode in the same order, one
// access unit each, and ffmpeg decodes them to the same pictures.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "h264_harness.h"
#include "handler_graph.h"
#include "lumora/h264_rtp_rph.h"
#include "module/class_factories.h"
#include "scoped_temp_folder.h"

namespace rphtest {
namespace {

struct Variant {
  std::string name;
  LONG width;
  LONG height;
};

std::vector<Variant> Variants() {
  std::ifstream in(Fixture("variants"));
  std::vector<Variant> variants;
  Variant v;
  while (in >> v.name >> v.width >> v.height) variants.push_back(v);
  return variants;
}

class EncoderStream : public testing::TestWithParam<Variant> {};

TEST_P(EncoderStream, FramesHoldTheElementaryStreamsAccessUnitsAndDecodeToTheSamePictures) {
  const Variant& variant = GetParam();
  const std::vector<Bytes> packets = LoadCapture(Fixture(variant.name + ".rtp"));
  const std::vector<std::vector<Nal>> units = AccessUnits(SplitAnnexB(ReadFile(Fixture(variant.name + ".h264"))));
  ASSERT_GT(units.size(), 40u);

  HandlerGraph graph(CreateH264RtpRphQx, PrepareH264Graph);
  ASSERT_TRUE(graph.Ready());
  IH264RTPRPH* handler = graph.As<IH264RTPRPH>(IID_IH264RTPRPH);
  ASSERT_NE(handler, nullptr);
  ASSERT_EQ(S_OK, handler->put_QueueUpperLimit(10000));  // the whole capture arrives at once
  ASSERT_EQ(S_OK, graph.Run());
  for (HRESULT answer : graph.Push(packets)) ASSERT_EQ(answer, S_OK);
  ASSERT_TRUE(graph.WaitForSamples(units.size())) << graph.Sink()->SampleCount() << " of " << units.size();

  const std::vector<lumora::sinks::CapturedSample> samples = graph.Sink()->Samples();
  ASSERT_EQ(samples.size(), units.size());
  std::vector<uint8_t> rebuilt;
  for (size_t i = 0; i < samples.size(); ++i) {
    const std::vector<uint8_t>& data = samples[i].data;
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(data.back(), 0) << "frame " << i << ": nothing skipped";
    const std::vector<uint8_t> frame(data.begin(), data.end() - 1);
    EXPECT_EQ(SplitAnnexB(frame), units[i]) << "frame " << i;
    rebuilt.insert(rebuilt.end(), frame.begin(), frame.end());
  }
  LONG width = 0, height = 0;
  handler->get_PictureSize(&width, &height);
  EXPECT_EQ(width, variant.width);
  EXPECT_EQ(height, variant.height);

  lumora::test::TempFolder folder;
  const std::string path = folder.path() + "/rebuilt.h264";
  WriteFile(path, rebuilt);
  std::ifstream expected(Fixture(variant.name + ".framemd5"));
  std::stringstream expectedText;
  expectedText << expected.rdbuf();
  const std::vector<std::string> decoded = FrameChecksums(RunFramemd5(path));
  EXPECT_EQ(decoded.size(), units.size());
  EXPECT_EQ(decoded, FrameChecksums(expectedText.str()));
}

INSTANTIATE_TEST_SUITE_P(FfmpegAndGstreamer, EncoderStream, testing::ValuesIn(Variants()),
                         [](const testing::TestParamInfo<Variant>& info) { return info.param.name; });

}  // namespace
}  // namespace rphtest
