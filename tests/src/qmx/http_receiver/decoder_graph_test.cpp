// Live view and playback from the simulated recorder through "QMX Decoder QX" into a capture
// sink: the pictures of JPEG frames are djpeg's decodings of the JPEG pictures the recorder
// served, those of coded groups the decoder core's pictures of the served groups, each frame's
// pictures whole and in order, and no faster than the recorder's pace; broken frames among
// them (junk, no tag, too many pictures) are refused by the decoder and the stream goes on.
//
// The decoder drops a frame whose first picture is not later than the last frame's while it
// still has pictures queued, so a whole frame may be missing where the timing of the machine
// makes it so; a picture out of place within a frame may not.
#include <cstdlib>

#include "core_picture.h"
#include "jpeg_test_support.h"
#include "recorder_fixture.h"
#include "test_groups.h"

namespace qmxrecvtest {
namespace {

using devicesim::QmxContent;
using devicesim::QmxRecorderConfig;
using lumora::sinks::CapturedSample;
using Bytes = std::vector<BYTE>;

struct DecoderCase {
  const char* name;
  QmxContent content;
  int pictures;             // per frame
  double picturesPerSecond;
  bool live;
  int garbageEvery = 0;  // every n-th frame broken as `garbage` says (the decoder refuses it)
  devicesim::QmxGarbage garbage = devicesim::QmxGarbage::kNotJ;
};

void PrintTo(const DecoderCase& c, std::ostream* os) { *os << c.name; }

class QmxThroughDecoder : public RecorderTest, public ::testing::WithParamInterface<DecoderCase> {
 protected:
  // djpeg's decoding of `jpeg` as the decoder's bottom-up RGB24 rows.
  Bytes Djpeg(const std::vector<uint8_t>& jpeg, int n) {
    const std::string in = folder_.path() + "/picture" + std::to_string(n) + ".jpg";
    const std::string out = folder_.path() + "/picture" + std::to_string(n) + ".ppm";
    EXPECT_TRUE(jpegtest::WriteBytes(in, Bytes(jpeg.begin(), jpeg.end())));
    const std::string command = "djpeg -ppm -outfile '" + out + "' '" + in + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const jpegtest::Pnm picture = jpegtest::ReadPnm(out);
    EXPECT_EQ(picture.channels, 3);
    return jpegtest::ExpectedFrame(picture, 24, false);
  }
  // Every picture the recorder may serve, by frame kind and picture: [kind][picture].
  std::vector<std::vector<Bytes>> Expected(const DecoderCase& c) {
    std::vector<std::vector<Bytes>> expected;
    if (c.content == QmxContent::kJpeg) {
      for (int n = 0; n < QmxRecorderConfig{}.distinctPictures; ++n) expected.push_back({Djpeg(recorder_->PictureBytes(n), n)});
    } else {
      for (const auto& group : EncodedGroups(c.pictures)) {
        expected.emplace_back();
        for (int i = 0; i < c.pictures; ++i) expected.back().push_back(CorePicture(group, i));
      }
    }
    return expected;
  }
};

TEST_P(QmxThroughDecoder, PicturesAreThoseOfTheServedFramesInOrderAtTheRecordersPace) {
  const DecoderCase& c = GetParam();
  ASSERT_EQ(EncodedGroups(c.pictures).size(), 2u);  // made before the recorder needs them
  QmxRecorderConfig config;
  config.content = c.content;
  config.picturesPerGroup = c.pictures;
  config.picturesPerSecond = c.picturesPerSecond;
  StartRecorder(config);
  if (c.content == QmxContent::kGroups) recorder_->SetGroupProvider(EncodedGroupProvider());
  recorder_->Faults().garbage = c.garbage;
  recorder_->Faults().garbageEvery = c.garbageEvery;
  const std::vector<std::vector<Bytes>> expected = Expected(c);
  for (const auto& kind : expected) {
    for (const Bytes& picture : kind) ASSERT_FALSE(picture.empty());
  }
  MakeReceiver();
  Configure();
  LogIn();
  UseDecoder();
  BuildGraph();
  Run();
  ASSERT_EQ(c.live ? receiver_->StartLive() : receiver_->Play(const_cast<char*>("2010/05/01 12:00:10")), S_OK);

  const size_t count = 3 * static_cast<size_t>(c.pictures) + 4;
  ASSERT_TRUE(sink_->WaitForSamples(count, 30000)) << sink_->SampleCount() << " of " << count;
  const std::vector<CapturedSample> samples = sink_->Samples();
  // Each picture is one the recorder served; within a frame the next picture follows, and
  // a frame starts at its first picture.
  int kind = -1;
  int picture = -1;
  for (size_t s = 0; s < count; ++s) {
    int foundKind = -1;
    int foundPicture = -1;
    for (size_t k = 0; k < expected.size() && foundKind < 0; ++k) {
      for (size_t i = 0; i < expected[k].size(); ++i) {
        if (samples[s].data == expected[k][i]) {
          foundKind = static_cast<int>(k);
          foundPicture = static_cast<int>(i);
          break;
        }
      }
    }
    ASSERT_GE(foundKind, 0) << "sample " << s << " of " << samples[s].data.size() << " bytes is no served picture";
    if (s == 0 && !c.live) {
      // Playback starts at the frame of the asked time (frame n carries picture or group n
      // modulo the served kinds).
      const int64_t first = recorder_->FrameAt(1272715210, 0);
      EXPECT_EQ(foundKind, static_cast<int>(first % static_cast<int64_t>(expected.size())));
    }
    if (picture >= 0 && picture + 1 < c.pictures) {
      EXPECT_EQ(foundKind, kind) << "sample " << s;
      EXPECT_EQ(foundPicture, picture + 1) << "sample " << s;
    } else {
      EXPECT_EQ(foundPicture, 0) << "sample " << s;
    }
    kind = foundKind;
    picture = foundPicture;
  }
  if (c.garbageEvery > 0) {
    size_t broken = 0;
    for (const devicesim::QmxServedFrame& frame : recorder_->ServedFrames()) {
      broken += frame.bytes.size() < 2 || frame.bytes[0] != 'J' || frame.bytes[1] > 8;
    }
    EXPECT_GT(broken, 0u) << "the broken frames went out among the pictures";
  }
  // No faster than the pictures' pace (the graph's clock at each arrival; a loaded machine
  // only slows them down).
  ASSERT_TRUE(samples[0].hasStreamTime && samples[count - 1].hasStreamTime);
  const double seconds = static_cast<double>(samples[count - 1].streamTime - samples[0].streamTime) / 1e7;
  EXPECT_GT(seconds, 0.5 * static_cast<double>(count - 1) / c.picturesPerSecond);
  EXPECT_EQ(c.live ? receiver_->StopLive() : receiver_->StopPlay(), S_OK);
}

INSTANTIATE_TEST_SUITE_P(, QmxThroughDecoder,
                         ::testing::Values(DecoderCase{"LiveJpeg", QmxContent::kJpeg, 1, 10, true},
                                           DecoderCase{"PlaybackJpeg", QmxContent::kJpeg, 1, 10, false},
                                           DecoderCase{"LiveGroupsOf2", QmxContent::kGroups, 2, 10, true},
                                           DecoderCase{"PlaybackGroupsOf4", QmxContent::kGroups, 4, 20, false},
                                           DecoderCase{"PlaybackGroupsOf8", QmxContent::kGroups, 8, 40, false},
                                           DecoderCase{"LiveJpegWithJunk", QmxContent::kJpeg, 1, 10, true, 3,
                                                       devicesim::QmxGarbage::kJunk},
                                           DecoderCase{"PlaybackGroupsWithTooManyPictures", QmxContent::kGroups, 4, 20,
                                                       false, 2, devicesim::QmxGarbage::kTooManyPictures},
                                           DecoderCase{"PlaybackGroupsWithoutTheTag", QmxContent::kGroups, 2, 10, false, 3,
                                                       devicesim::QmxGarbage::kNotJ}),
                         [](const ::testing::TestParamInfo<DecoderCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qmxrecvtest
