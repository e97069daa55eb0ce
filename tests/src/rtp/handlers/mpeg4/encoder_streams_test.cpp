// Streams of encoders no one here wrote, through "Mp4 Rtp Rph QX" in a graph: ffmpeg's mpeg4
// encoder (with B-frames, small packets, an odd size) sent by ffmpeg's RTP muxer, and
// GStreamer's avenc_mpeg4 sent by rtpmp4vpay. In direct mode every sample is the next frames of
// the elementary stream of the same encode, in order, with trailer byte 0 (one frame each from
// ffmpeg; rtpmp4vpay puts several small frames in one packet), and the picture size is the
// encoder's; in reorder mode every sample is one packet's payload, a sync point where the
// packet ends a frame.
#include <gtest/gtest.h>

#include <fstream>

#include "h264_stream.h"
#include "handler_graph.h"
#include "lumora/mp4_rtp_rph.h"
#include "module/class_factories.h"
#include "mpeg4_harness.h"

namespace rphtest {
namespace {

struct Variant {
  std::string name;
  LONG width;
  LONG height;
};

std::vector<Variant> Variants() {
  std::ifstream in(Mpeg4Fixture("variants"));
  std::vector<Variant> variants;
  Variant v;
  while (in >> v.name >> v.width >> v.height) variants.push_back(v);
  return variants;
}

class Mpeg4EncoderStream : public testing::TestWithParam<Variant> {};

TEST_P(Mpeg4EncoderStream, DirectModeFramesAreTheElementaryStreamsFramesWithTheirPictureSize) {
  const Variant& variant = GetParam();
  const std::vector<Bytes> packets = LoadCapture(Mpeg4Fixture(variant.name + ".rtp"));
  const std::vector<Bytes> frames = SplitFrames(ReadFile(Mpeg4Fixture(variant.name + ".m4v")));
  ASSERT_GT(frames.size(), 10u);
  size_t marked = 0;
  for (const Bytes& packet : packets) marked += (packet[1] & 0x80) != 0 ? 1 : 0;
  const bool framePerPacket = variant.name.rfind("ffmpeg", 0) == 0;
  if (framePerPacket) {
    ASSERT_EQ(marked, frames.size());
  }

  HandlerGraph graph(CreateMp4RtpRphQx);
  ASSERT_TRUE(graph.Ready());
  IMP4RTPRPH* handler = graph.As<IMP4RTPRPH>(IID_IMP4RTPRPH);
  ASSERT_NE(handler, nullptr);
  ASSERT_EQ(S_OK, handler->put_QueueUpperLimit(10000));  // the whole capture arrives at once
  ASSERT_EQ(S_OK, graph.Run());
  for (HRESULT answer : graph.Push(packets)) ASSERT_EQ(answer, S_OK);
  ASSERT_TRUE(graph.WaitForSamples(marked)) << graph.Sink()->SampleCount() << " of " << marked;

  const std::vector<lumora::sinks::CapturedSample> samples = graph.Sink()->Samples();
  ASSERT_EQ(samples.size(), marked);
  size_t next = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const std::vector<uint8_t>& data = samples[i].data;
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(data.back(), 0) << "sample " << i << ": nothing skipped";
    EXPECT_TRUE(samples[i].syncPoint);
    Bytes expected;
    const size_t first = next;
    while (next < frames.size() && expected.size() < data.size() - 1) {
      expected.insert(expected.end(), frames[next].begin(), frames[next].end());
      ++next;
    }
    ASSERT_EQ(Bytes(data.begin(), data.end() - 1), expected) << "sample " << i << " from frame " << first;
    if (framePerPacket) {
      EXPECT_EQ(next - first, 1u) << "sample " << i;
    }
  }
  EXPECT_EQ(next, frames.size());
  LONG width = 0, height = 0;
  handler->get_PictureSize(&width, &height);
  EXPECT_EQ(width, variant.width);
  EXPECT_EQ(height, variant.height);
}

TEST_P(Mpeg4EncoderStream, ReorderModeDeliversEachPacketsPayloadMarkedWhereAFrameEnds) {
  const std::vector<Bytes> packets = LoadCapture(Mpeg4Fixture(GetParam().name + ".rtp"));
  HandlerGraph graph(CreateMp4RtpRphQx);
  ASSERT_TRUE(graph.Ready());
  IMP4RTPRPH* handler = graph.As<IMP4RTPRPH>(IID_IMP4RTPRPH);
  ASSERT_EQ(S_OK, handler->put_QueueUpperLimit(10000));
  ASSERT_EQ(S_OK, handler->put_ReorderTime(50));
  ASSERT_EQ(S_OK, graph.Run());
  for (HRESULT answer : graph.Push(packets)) ASSERT_EQ(answer, S_OK);
  ASSERT_TRUE(graph.WaitForSamples(packets.size())) << graph.Sink()->SampleCount() << " of " << packets.size();
  const std::vector<lumora::sinks::CapturedSample> samples = graph.Sink()->Samples();
  ASSERT_EQ(samples.size(), packets.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    EXPECT_EQ(Bytes(samples[i].data.begin(), samples[i].data.end()), Bytes(packets[i].begin() + 12, packets[i].end()))
        << "packet " << i;
    EXPECT_EQ(samples[i].syncPoint, (packets[i][1] & 0x80) != 0) << "packet " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(FfmpegAndGstreamer, Mpeg4EncoderStream, testing::ValuesIn(Variants()),
                         [](const testing::TestParamInfo<Variant>& info) { return info.param.name; });

}  // namespace
}  // namespace rphtest
