// The renderer stand-ins: presentation on the graph clock, IQualProp counters, cueing in
// pause, and the BMP, PNG and WAV files they write.
#include "byte_fields.h"
#include "graph_fixture.h"
#include "test_filters.h"

#include <dshow_sinks.h>
#include <evcode.h>

#include <chrono>
#include <cstring>
#include <filesystem>

namespace graphtest {
namespace {

using lumora::sinks::AudioRenderer;
using lumora::sinks::ImageFormat;
using lumora::sinks::NullRenderer;
using lumora::sinks::VideoRenderer;

class RendererTest : public GraphTest {
 protected:
  // Returns the renderer it was given with its concrete type, so a test can set it up between
  // Build and RunToCompletion. The reference in keep_ holds the filter for the length of the test.
  template <class Renderer>
  Renderer* Build(const SourceConfig& config, Renderer* renderer) {
    source_ = new TestSource(config);
    keep_.push_back(Add<IBaseFilter>(source_, u"Source"));
    keep_.push_back(Add<IBaseFilter>(renderer, u"Renderer"));
    EXPECT_EQ(S_OK, graph_->ConnectDirect(source_->OutputPin(), renderer->InputPin(), nullptr));
    return renderer;
  }

  LONG RunToCompletion(LONG timeoutMs = 10000) {
    // Run may return S_FALSE while a renderer still waits for its first frame, so any success code
    // will do.
    EXPECT_TRUE(SUCCEEDED(Control()->Run()));
    // Stays 0 if the wait times out, so the caller's comparison with EC_COMPLETE fails too.
    LONG code = 0;
    EXPECT_EQ(S_OK, Events()->WaitForCompletion(timeoutMs, &code));
    EXPECT_EQ(S_OK, Control()->Stop());
    return code;
  }

  TestSource* source_ = nullptr;
  std::vector<ComRef<IBaseFilter>> keep_;
};

TEST_F(RendererTest, TimedFramesArePresentedOnTheClock) {
  SourceConfig config;
  config.frames = 10;
  VideoRenderer* video = Build(config, new VideoRenderer());
  video->SetLateLimit(-1);
  // Taken before Run, so start-up time can only lengthen the measured span and never make the
  // lower bound fail.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(EC_COMPLETE, RunToCompletion());
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // The last frame starts 360 ms into the stream; it cannot have been shown before that.
  EXPECT_GE(elapsed, std::chrono::milliseconds(350));
  EXPECT_EQ(10, video->FramesDrawn());
  EXPECT_EQ(0, video->FramesDropped());

  // Read through IQualProp as a host does, by the renderer's name in the graph.
  ComRef<IBaseFilter> found;
  ASSERT_EQ(S_OK, graph_->FindFilterByName(u"Renderer", found.Out()));
  ComRef<IQualProp> quality = lumora::dshow::QueryAs<IQualProp>(found.Get(), IID_IQualProp);
  ASSERT_TRUE(quality);
  // Apart from the deviations from zero checked below, the start values are chosen to fail: a
  // getter that wrote nothing would leave drawn at 0, dropped at -1 or rate at 0.
  int drawn = 0, dropped = -1, rate = 0, offset = -1, deviation = -1, jitter = -1;
  EXPECT_EQ(S_OK, quality->get_FramesDrawn(&drawn));
  EXPECT_EQ(S_OK, quality->get_FramesDroppedInRenderer(&dropped));
  EXPECT_EQ(S_OK, quality->get_AvgFrameRate(&rate));
  EXPECT_EQ(S_OK, quality->get_AvgSyncOffset(&offset));
  EXPECT_EQ(S_OK, quality->get_DevSyncOffset(&deviation));
  EXPECT_EQ(S_OK, quality->get_Jitter(&jitter));
  EXPECT_EQ(10, drawn);
  EXPECT_EQ(0, dropped);
  EXPECT_GT(rate, 0);
  EXPECT_GE(offset, 0);  // never presented before it was due
  EXPECT_GE(deviation, 0);
  EXPECT_GE(jitter, 0);
}

TEST_F(RendererTest, LateFramesAreDroppedAndCounted) {
  SourceConfig config;
  config.frames = 6;
  // All six frames lie within a quarter of a second of -60 s, so each is long overdue on arrival.
  // The stream must still complete although nothing is drawn.
  config.firstStart = -60 * 10000000LL;  // a minute before stream time zero
  VideoRenderer* video = Build(config, new VideoRenderer());
  EXPECT_EQ(EC_COMPLETE, RunToCompletion());
  EXPECT_EQ(0, video->FramesDrawn());
  EXPECT_EQ(6, video->FramesDropped());
}

TEST_F(RendererTest, UntimedFramesArePresentedOnArrival) {
  SourceConfig config;
  config.frames = 5;
  config.timestamps = false;
  // At 10 s a frame, five frames would take most of a minute if the renderer waited for their
  // times. Ending within 8 s shows that frames without time stamps do not wait.
  config.frameDuration = 10 * 10000000LL;
  NullRenderer* null = Build(config, new NullRenderer());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(EC_COMPLETE, RunToCompletion());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
  EXPECT_EQ(5, null->FramesDrawn());
}

// Paused, a renderer holds the first timed frame and counts as cued; until then the graph
// says the pause is under way.
TEST_F(RendererTest, PausedRendererCuesOnItsFirstFrame) {
  SourceConfig slow;
  // The slow pace leaves a gap before the first frame, in which the unfinished pause can be seen.
  slow.pacingMs = 1000;
  VideoRenderer* video = Build(slow, new VideoRenderer());
  EXPECT_EQ(S_FALSE, Control()->Pause());
  OAFilterState state = -1;
  // A time-out of 0 asks without waiting: the state already reads as paused, while the return code
  // says the change is not complete. The call with 8000 then waits for the first frame to arrive.
  EXPECT_EQ(VFW_S_STATE_INTERMEDIATE, Control()->GetState(0, &state));
  EXPECT_EQ(State_Paused, state);
  EXPECT_EQ(S_OK, Control()->GetState(8000, &state));
  // The frame that cued the renderer is held, not drawn, as the clock is not running.
  EXPECT_EQ(0, video->FramesDrawn());
  ASSERT_EQ(S_OK, Control()->Stop());
}

TEST_F(RendererTest, VideoFramesAreWrittenAsBitmapsThatReadBack) {
  SourceConfig config;
  config.frames = 3;
  VideoRenderer* video = Build(config, new VideoRenderer());
  // Frames are then drawn as they arrive, without waiting for the clock or being dropped as late,
  // so all three get written.
  video->SetSynchronized(false);
  video->SetOutputFolder(folder_.path(), ImageFormat::Bmp);
  EXPECT_EQ(EC_COMPLETE, RunToCompletion());
  EXPECT_EQ(3, video->FramesWritten());
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    // File names carry a six-digit frame number counted from 0. The fixed five zeros here work
    // only for frames 0 to 9.
    const std::string bmp = ReadFileBytes(folder_.path() + "/frame_00000" + std::to_string(frame) + ".bmp");
    // Rows of 8 pixels at 24 bits take 24 bytes and need no padding; 4 rows make 96, after 54
    // bytes of headers.
    ASSERT_EQ(54u + 96u, bmp.size());
    EXPECT_EQ("BM", bmp.substr(0, 2));
    EXPECT_EQ(bmp.size(), Le32(bmp, 2));
    EXPECT_EQ(54u, Le32(bmp, 10));
    EXPECT_EQ(8u, Le32(bmp, 18));
    EXPECT_EQ(4u, Le32(bmp, 22));
    EXPECT_EQ(24, Le16(bmp, 28));
    // The source fills byte i of a frame with frame + i, so byte 10 of frame 2 is 12. The rows
    // keep their stored order, so no flip is needed to compare.
    for (size_t i = 0; i < 96; ++i) ASSERT_EQ(static_cast<char>(frame + i), bmp[54 + i]) << i;
  }
  const std::vector<BYTE> last = video->LastFrame();
  ASSERT_EQ(96u, last.size());
  EXPECT_EQ(2, last[0]);
}

#if defined(FFPROBE_EXECUTABLE)
TEST_F(RendererTest, PngFramesAreReadByFfprobe) {
  SourceConfig config;
  config.frames = 1;
  config.type = RgbVideoType(20, 10, 32);
  // Has to agree with the type above: 20 by 10 pixels of 4 bytes make 800.
  config.frameSize = 20 * 10 * 4;
  VideoRenderer* video = Build(config, new VideoRenderer());
  video->SetSynchronized(false);
  video->SetOutputFolder(folder_.path(), ImageFormat::Png);
  EXPECT_EQ(EC_COMPLETE, RunToCompletion());
  ASSERT_EQ(1, video->FramesWritten());
  const std::string out = CommandOutput(std::string(FFPROBE_EXECUTABLE) +
                                        " -v error -show_entries stream=codec_name,width,height -of default=nw=1 '" +
                                        folder_.path() + "/frame_000000.png'");
  EXPECT_NE(std::string::npos, out.find("codec_name=png")) << out;
  EXPECT_NE(std::string::npos, out.find("width=20")) << out;
  EXPECT_NE(std::string::npos, out.find("height=10")) << out;
}
#endif

TEST_F(RendererTest, AudioIsWrittenAsAValidWave) {
  SourceConfig config;
  config.type = PcmAudioType(2, 8000, 16);
  // Two channels of 2 bytes at 8000 Hz make 32000 bytes a second, so 3200 bytes last 100 ms, the
  // same as the 1000000 units of 100 ns below.
  config.frameSize = 3200;  // 100 ms
  config.frameDuration = 1000000;
  config.frames = 5;
  AudioRenderer* audio = Build(config, new AudioRenderer());
  audio->SetSynchronized(false);
  const std::string path = folder_.path() + "/sound.wav";
  audio->SetOutputFile(path);
  EXPECT_EQ(EC_COMPLETE, RunToCompletion());
  EXPECT_EQ(5u * 3200u, audio->BytesRendered());
  EXPECT_EQ(5, audio->FramesDrawn());

  const std::string wav = ReadFileBytes(path);
  // Five blocks of 3200 bytes follow a 44-byte header.
  ASSERT_EQ(44u + 16000u, wav.size());
  EXPECT_EQ("RIFF", wav.substr(0, 4));
  // The RIFF size leaves out its own field and the tag before it: 16044 - 8 = 16036.
  EXPECT_EQ(wav.size() - 8, Le32(wav, 4));
  EXPECT_EQ("WAVEfmt ", wav.substr(8, 8));
  EXPECT_EQ(16u, Le32(wav, 16));
  // Format tag 1 is PCM. The fields after it are channels, sample rate, bytes per second (8000 *
  // 4), bytes per sample frame (2 * 2) and bits per sample.
  EXPECT_EQ(1, Le16(wav, 20));
  EXPECT_EQ(2, Le16(wav, 22));
  EXPECT_EQ(8000u, Le32(wav, 24));
  EXPECT_EQ(32000u, Le32(wav, 28));
  EXPECT_EQ(4, Le16(wav, 32));
  EXPECT_EQ(16, Le16(wav, 34));
  EXPECT_EQ("data", wav.substr(36, 4));
  EXPECT_EQ(16000u, Le32(wav, 40));
  // The second block starts with its frame number, as the source filled it.
  EXPECT_EQ(1, static_cast<unsigned char>(wav[44 + 3200]));
#if defined(FFPROBE_EXECUTABLE)
  const std::string out = CommandOutput(std::string(FFPROBE_EXECUTABLE) +
                                        " -v error -show_entries stream=codec_name,sample_rate,channels -of "
                                        "default=nw=1 '" + path + "'");
  EXPECT_NE(std::string::npos, out.find("codec_name=pcm_s16le")) << out;
  EXPECT_NE(std::string::npos, out.find("sample_rate=8000")) << out;
#endif
}

TEST_F(RendererTest, RenderersRefuseTypesTheyCannotShow) {
  SourceConfig stream;
  stream.type = StreamType(kTestSubtypeA, 64);
  stream.frameSize = 64;
  source_ = new TestSource(stream);
  keep_.push_back(Add<IBaseFilter>(source_, u"Source"));
  auto* video = new VideoRenderer();
  auto* audio = new AudioRenderer();
  auto* null = new NullRenderer();
  keep_.push_back(Add<IBaseFilter>(video, u"Video"));
  keep_.push_back(Add<IBaseFilter>(audio, u"Audio"));
  keep_.push_back(Add<IBaseFilter>(null, u"Null"));
  // Both refusals must leave the source's pin unconnected, because the same pin is then joined to
  // the null renderer, which does take this stream type.
  EXPECT_TRUE(FAILED(graph_->ConnectDirect(source_->OutputPin(), video->InputPin(), nullptr)));
  EXPECT_TRUE(FAILED(graph_->ConnectDirect(source_->OutputPin(), audio->InputPin(), nullptr)));
  EXPECT_EQ(S_OK, graph_->ConnectDirect(source_->OutputPin(), null->InputPin(), nullptr));
}

}  // namespace
}  // namespace graphtest
