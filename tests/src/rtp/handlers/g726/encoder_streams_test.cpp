// Sound of encoders no one here wrote, through "G726 RTP RPH Filter" in a graph: ffmpeg's G.726
// at 16, 24, 32 and 40 kbit/s and its mu-law (payload type 0) sent by ffmpeg's RTP muxer, and
// GStreamer's avenc_g726 sent by rtpg726pay. The sound delivered is the encoded stream of the
// same encode byte for byte, and ffmpeg decodes it to the same sound. Mu-law at the default
// interval comes gathered two packets a sample, at the packets' pace.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "g726_harness.h"
#include "h264_stream.h"
#include "handler_graph.h"
#include "lumora/g726_rtp_rph.h"
#include "module/class_factories.h"
#include "scoped_temp_folder.h"

namespace rphtest {
namespace {

struct Variant {
  std::string name;
  int payloadType;
  int kbps;
  std::string format;  // ffmpeg's raw format of the encoded stream
};

std::vector<Variant> Variants() {
  std::ifstream in(G726Fixture("variants"));
  std::vector<Variant> variants;
  Variant v;
  while (in >> v.name >> v.payloadType >> v.kbps >> v.format) variants.push_back(v);
  return variants;
}

// ffmpeg's decoding of a raw stream to 16-bit samples.
Bytes Decode(const std::string& path, const Variant& v) {
  std::string command = "ffmpeg -nostdin -v error -f " + v.format;
  if (v.format != "mulaw") command += " -code_size " + std::to_string(v.kbps / 8);
  command += " -sample_rate 8000 -ch_layout mono -i '" + path + "' -f s16le - 2>/dev/null";
  Bytes pcm;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return pcm;
  unsigned char buffer[4096];
  for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) pcm.insert(pcm.end(), buffer, buffer + got);
  pclose(pipe);
  return pcm;
}

class G726EncoderStream : public testing::TestWithParam<Variant> {};

TEST_P(G726EncoderStream, TheSoundIsTheEncodedStreamAndDecodesToTheSameSound) {
  const Variant& variant = GetParam();
  const std::vector<Bytes> packets = LoadCapture(G726Fixture(variant.name + ".rtp"));
  const Bytes encoded = ReadFile(G726Fixture(variant.name + ".raw"));
  ASSERT_GT(packets.size(), 50u);

  HandlerGraph graph(CreateG726RtpRphFilter);
  ASSERT_TRUE(graph.Ready());
  IG726RTPRPH* handler = graph.As<IG726RTPRPH>(IID_IG726RTPRPH);
  ASSERT_NE(handler, nullptr);
  ASSERT_EQ(S_OK, handler->put_QueueUpperLimit(500));  // the whole capture arrives at once
  ASSERT_EQ(S_OK, handler->put_BitRate(variant.payloadType == 0 ? 32 : variant.kbps));
  // Mu-law at 20 ms a packet is gathered and paced; the others go out as fast as they come.
  const bool gathered = variant.payloadType == 0;
  if (!gathered) {
    ASSERT_EQ(S_OK, handler->put_PacketInterval(0));
  }
  ASSERT_EQ(S_OK, graph.Run());
  for (HRESULT answer : graph.Push(packets)) ASSERT_EQ(answer, S_OK);
  const size_t expected = gathered ? packets.size() / 2 : packets.size();
  ASSERT_TRUE(graph.WaitForSamples(expected)) << graph.Sink()->SampleCount() << " of " << expected;

  Bytes sound;
  for (const lumora::sinks::CapturedSample& sample : graph.Sink()->Samples()) {
    if (gathered) {
      EXPECT_EQ(sample.data.size(), 320u);
    }
    EXPECT_TRUE(sample.syncPoint);
    sound.insert(sound.end(), sample.data.begin(), sample.data.end());
  }
  ASSERT_EQ(sound.size(), encoded.size());
  EXPECT_TRUE(sound == encoded);

  lumora::test::TempFolder folder;
  const std::string path = folder.path() + "/delivered.raw";
  WriteFile(path, sound);
  const Bytes decoded = Decode(path, variant);
  EXPECT_GT(decoded.size(), encoded.size());
  EXPECT_TRUE(decoded == Decode(G726Fixture(variant.name + ".raw"), variant));
}

INSTANTIATE_TEST_SUITE_P(FfmpegAndGstreamer, G726EncoderStream, testing::ValuesIn(Variants()),
                         [](const testing::TestParamInfo<Variant>& info) { return info.param.name; });

}  // namespace
}  // namespace rphtest
