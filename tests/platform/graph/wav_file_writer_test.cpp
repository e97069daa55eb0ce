/*
 * Checks the bytes WavFileWriter leaves on disk for PCM input. The tests write through Open,
 * Append and Close, and read the file back only after Close has succeeded. Expected sizes and
 * offsets are worked out by hand, so they do not lean on the writer's own arithmetic. Where an
 * ffprobe executable is configured, it reads a file as an independent judge.
 */
#include "sinks/wav_file_writer.h"

#include "byte_fields.h"
#include "graph_fixture.h"
#include "test_filters.h"

#include <gtest/gtest.h>
#include <mmreg.h>

namespace {

using lumora::sinks::WavFileWriter;

using graphtest::Le16;
using graphtest::Le32;
using graphtest::PcmFormat;

TEST(WavFileWriterTest, HeaderFieldsMatchTheStream) {
  graphtest::TempFolder folder;
  const std::string path = folder.path() + "/out.wav";
  const WAVEFORMATEX format = PcmFormat(2, 8000, 16);
  WavFileWriter writer;
  ASSERT_TRUE(writer.Open(path, reinterpret_cast<const uint8_t*>(&format), sizeof format));
  std::vector<uint8_t> block(400, 0x11);
  ASSERT_TRUE(writer.Append(block.data(), block.size()));
  ASSERT_TRUE(writer.Append(block.data(), 100));
  ASSERT_TRUE(writer.Close());

  const std::string file = graphtest::ReadFileBytes(path);
  // 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header make 44; the two
  // appends add 400 and 100.
  ASSERT_EQ(44u + 500u, file.size());
  EXPECT_EQ("RIFF", file.substr(0, 4));
  EXPECT_EQ(file.size() - 8, Le32(file, 4));
  EXPECT_EQ("WAVE", file.substr(8, 4));
  EXPECT_EQ("fmt ", file.substr(12, 4));
  // The WAVEFORMATEX passed in has 18 bytes, but for PCM the file carries 16, without cbSize.
  EXPECT_EQ(16u, Le32(file, 16));
  EXPECT_EQ(WAVE_FORMAT_PCM, Le16(file, 20));
  EXPECT_EQ(2, Le16(file, 22));
  EXPECT_EQ(8000u, Le32(file, 24));
  EXPECT_EQ(32000u, Le32(file, 28));
  EXPECT_EQ(4, Le16(file, 32));
  EXPECT_EQ(16, Le16(file, 34));
  EXPECT_EQ("data", file.substr(36, 4));
  EXPECT_EQ(500u, Le32(file, 40));
}

TEST(WavFileWriterTest, OddDataGetsItsPadByte) {
  graphtest::TempFolder folder;
  const std::string path = folder.path() + "/odd.wav";
  const WAVEFORMATEX format = PcmFormat(1, 11025, 8);
  WavFileWriter writer;
  ASSERT_TRUE(writer.Open(path, reinterpret_cast<const uint8_t*>(&format), sizeof format));
  const uint8_t three[3] = {1, 2, 3};
  ASSERT_TRUE(writer.Append(three, 3));
  ASSERT_TRUE(writer.Close());
  const std::string file = graphtest::ReadFileBytes(path);
  ASSERT_EQ(44u + 4u, file.size());
  // The data size counts the 3 real bytes, while the RIFF size below includes the pad byte: 48 - 8
  // = 40.
  EXPECT_EQ(3u, Le32(file, 40));
  EXPECT_EQ(file.size() - 8, Le32(file, 4));
}

TEST(WavFileWriterTest, RefusesAFormatTooShort) {
  graphtest::TempFolder folder;
  // Four bytes end before the sample rate, so no usable format can be read from them.
  const uint8_t tiny[4] = {1, 0, 1, 0};
  WavFileWriter writer;
  EXPECT_FALSE(writer.Open(folder.path() + "/bad.wav", tiny, sizeof tiny));
  EXPECT_FALSE(writer.IsOpen());
  EXPECT_FALSE(writer.Append(tiny, 4));
}

#if defined(FFPROBE_EXECUTABLE)
TEST(WavFileWriterTest, FfprobeReadsTheStream) {
  graphtest::TempFolder folder;
  const std::string path = folder.path() + "/probe.wav";
  const WAVEFORMATEX format = PcmFormat(2, 16000, 16);
  WavFileWriter writer;
  ASSERT_TRUE(writer.Open(path, reinterpret_cast<const uint8_t*>(&format), sizeof format));
  // One second of sound: 16000 samples of 4 bytes each, which is the duration expected below.
  std::vector<uint8_t> second(64000, 0);
  ASSERT_TRUE(writer.Append(second.data(), second.size()));
  ASSERT_TRUE(writer.Close());
  const std::string out = graphtest::CommandOutput(
      std::string(FFPROBE_EXECUTABLE) +
      " -v error -show_entries stream=codec_name,sample_rate,channels,duration -of default=nw=1 '" + path + "'");
  EXPECT_NE(std::string::npos, out.find("codec_name=pcm_s16le")) << out;
  EXPECT_NE(std::string::npos, out.find("sample_rate=16000")) << out;
  EXPECT_NE(std::string::npos, out.find("channels=2")) << out;
  EXPECT_NE(std::string::npos, out.find("duration=1.000000")) << out;
}
#endif

}  // namespace
