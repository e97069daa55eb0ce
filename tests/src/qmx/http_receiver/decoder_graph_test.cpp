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

// A picture of a delivered sample: which served frame kind (picture or group modulo those
// served) and which of its pictures; -1, -1 for none of them.
struct Seen {
  int kind = -1;
  int picture = -1;
};

class DecoderGraphTest : public RecorderTest {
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
  // Every picture the recorder may serve, by frame kind and picture, into expected_.
  void ExpectServed(QmxContent content, int pictures) {
    expected_.clear();
    if (content == QmxContent::kJpeg) {
      for (int n = 0; n < QmxRecorderConfig{}.distinctPictures; ++n) expected_.push_back({Djpeg(recorder_->PictureBytes(n), n)});
    } else {
      for (const auto& group : EncodedGroups(pictures)) {
        expected_.emplace_back();
        for (int i = 0; i < pictures; ++i) expected_.back().push_back(CorePicture(group, i));
      }
    }
    for (const auto& kind : expected_) {
      for (const Bytes& picture : kind) ASSERT_FALSE(picture.empty());
    }
  }
  Seen Identify(const CapturedSample& sample) const {
    for (size_t k = 0; k < expected_.size(); ++k) {
      for (size_t i = 0; i < expected_[k].size(); ++i) {
        if (sample.data == expected_[k][i]) return Seen{static_cast<int>(k), static_cast<int>(i)};
      }
    }
    return Seen{};
  }
  // The recorder with `config`, its groups those of the test encoder, a receiver logged in and
  // the graph through the decoder running.
  void StartThroughDecoder(const QmxRecorderConfig& config) {
    ASSERT_EQ(EncodedGroups(config.picturesPerGroup).size(), 2u);  // made before the recorder needs them
    StartRecorder(config);
    if (config.content == QmxContent::kGroups) recorder_->SetGroupProvider(EncodedGroupProvider());
    ASSERT_NO_FATAL_FAILURE(ExpectServed(config.content, config.picturesPerGroup));
    MakeReceiver();
    Configure();
    LogIn();
    UseDecoder();
    BuildGraph();
    Run();
  }
  // The sample count once it has not changed for `quietMs` (at most 20 rounds).
  size_t SettledCount(DWORD quietMs = 500) {
    size_t count = sink_->SampleCount();
    for (int round = 0; round < 20; ++round) {
      Sleep(quietMs);
      const size_t now = sink_->SampleCount();
      if (now == count) return count;
      count = now;
    }
    ADD_FAILURE() << "the pictures never stopped";
    return count;
  }
  // The pictures from sample `first` on.
  std::vector<Seen> SeenFrom(size_t first) const {
    std::vector<Seen> seen;
    const std::vector<CapturedSample> samples = sink_->Samples();
    for (size_t s = first; s < samples.size(); ++s) seen.push_back(Identify(samples[s]));
    return seen;
  }

  std::vector<std::vector<Bytes>> expected_;  // [kind][picture]
};

class QmxThroughDecoder : public DecoderGraphTest, public ::testing::WithParamInterface<DecoderCase> {};

TEST_P(QmxThroughDecoder, PicturesAreThoseOfTheServedFramesInOrderAtTheRecordersPace) {
  const DecoderCase& c = GetParam();
  QmxRecorderConfig config;
  config.content = c.content;
  config.picturesPerGroup = c.pictures;
  config.picturesPerSecond = c.picturesPerSecond;
  ASSERT_NO_FATAL_FAILURE(StartThroughDecoder(config));
  recorder_->Faults().garbage = c.garbage;
  recorder_->Faults().garbageEvery = c.garbageEvery;
  ASSERT_EQ(c.live ? receiver_->StartLive() : receiver_->Play(const_cast<char*>("2010/05/01 12:00:10")), S_OK);

  const size_t count = 3 * static_cast<size_t>(c.pictures) + 4;
  ASSERT_TRUE(sink_->WaitForSamples(count, 30000)) << sink_->SampleCount() << " of " << count;
  const std::vector<CapturedSample> samples = sink_->Samples();
  // Each picture is one the recorder served; within a frame the next picture follows, and
  // a frame starts at its first picture.
  int kind = -1;
  int picture = -1;
  for (size_t s = 0; s < count; ++s) {
    const Seen seen = Identify(samples[s]);
    const int foundKind = seen.kind;
    const int foundPicture = seen.picture;
    ASSERT_GE(foundKind, 0) << "sample " << s << " of " << samples[s].data.size() << " bytes is no served picture";
    if (s == 0 && !c.live) {
      // Playback starts at the frame of the asked time (frame n carries picture or group n
      // modulo the served kinds).
      const int64_t first = recorder_->FrameAt(1272715210, 0);
      EXPECT_EQ(foundKind, static_cast<int>(first % static_cast<int64_t>(expected_.size())));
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

class QmxCommandsThroughDecoder : public DecoderGraphTest {
 protected:
  // The pictures from `first` on are served ones, each frame's in play order (`direction` 1
  // first to last, -1 last to first) from where it starts; a frame may be missing.
  void ExpectFramesInOrder(size_t first, int direction, int pictures) {
    const std::vector<Seen> seen = SeenFrom(first);
    const int start = direction > 0 ? 0 : pictures - 1;
    const int end = direction > 0 ? pictures - 1 : 0;
    for (size_t i = 0; i < seen.size(); ++i) {
      ASSERT_GE(seen[i].kind, 0) << "sample " << first + i << " is no served picture";
      if (i == 0) continue;
      if (seen[i - 1].picture != end) {
        EXPECT_EQ(seen[i].kind, seen[i - 1].kind) << "sample " << first + i;
        EXPECT_EQ(seen[i].picture, seen[i - 1].picture + direction) << "sample " << first + i;
      } else {
        EXPECT_EQ(seen[i].picture, start) << "sample " << first + i;
      }
    }
  }
  // Whether the pictures from `first` on hold `frames` whole frames one after another, each
  // frame's pictures in play order (`direction` as above), all served.
  bool HasWholeFramesInOrder(size_t first, int direction, int pictures, int frames) const {
    const std::vector<Seen> seen = SeenFrom(first);
    const int start = direction > 0 ? 0 : pictures - 1;
    int run = 0;
    for (size_t i = 0; i + static_cast<size_t>(pictures) <= seen.size();) {
      bool whole = seen[i].picture == start;
      for (int k = 1; whole && k < pictures; ++k) {
        whole = seen[i + k].kind == seen[i].kind && seen[i + k].picture == start + k * direction;
      }
      if (!whole) {
        run = 0;
        ++i;
        continue;
      }
      if (++run == frames) return true;
      i += static_cast<size_t>(pictures);
    }
    return false;
  }
  // After a pause: the step command, then Resume, lets the pictures of one frame at most
  // through (at least one), all served.
  void ExpectOneFrameAfter(HRESULT (STDMETHODCALLTYPE IQmxHttpReceiver::*step)(), const char* name) {
    const size_t before = SettledCount();
    ASSERT_EQ((receiver_->*step)(), S_OK) << name;
    ASSERT_EQ(receiver_->Resume(), S_OK) << name;
    ASSERT_TRUE(sink_->WaitForSamples(before + 1, 15000)) << name;
    const size_t after = SettledCount();
    const std::vector<Seen> seen = SeenFrom(before);
    ASSERT_LE(seen.size(), static_cast<size_t>(kPictures)) << name << ": " << after - before << " pictures";
    for (const Seen& one : seen) {
      EXPECT_GE(one.kind, 0) << name;
      EXPECT_EQ(one.kind, seen[0].kind) << name << ": one frame's pictures";
    }
  }
  static constexpr int kPictures = 4;
};

// Every command through receiver and decoder on groups of 4 pictures at 20 a second: play,
// pause (the pictures stop once the decoder has shown what it had), the four steps each with
// a Resume (one frame's pictures), play on, reverse (each frame's pictures last to first),
// fast forward, and stop.
TEST_F(QmxCommandsThroughDecoder, EveryCommandShowsTheServedPicturesInPlayOrder) {
  QmxRecorderConfig config;
  config.picturesPerGroup = kPictures;
  config.picturesPerSecond = 20;
  ASSERT_NO_FATAL_FAILURE(StartThroughDecoder(config));
  ASSERT_EQ(receiver_->Play(const_cast<char*>("2010/05/01 12:00:10")), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(2 * kPictures, 15000));
  ASSERT_EQ(receiver_->Pause(), S_OK);
  const size_t paused = SettledCount();
  ExpectFramesInOrder(0, 1, kPictures);

  ExpectOneFrameAfter(&IQmxHttpReceiver::StepForward, "StepForward");
  ExpectOneFrameAfter(&IQmxHttpReceiver::StepBackward, "StepBackward");
  ExpectOneFrameAfter(&IQmxHttpReceiver::StepForwardByTime, "StepForwardByTime");
  ExpectOneFrameAfter(&IQmxHttpReceiver::StepBackwardByTime, "StepBackwardByTime");
  EXPECT_GT(sink_->SampleCount(), paused);

  size_t mark = SettledCount();
  ASSERT_EQ(receiver_->Play(nullptr), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(mark + 3 * kPictures, 15000)) << "playing on";
  mark = sink_->SampleCount();
  ASSERT_TRUE(sink_->WaitForSamples(mark + 2 * kPictures, 15000));
  ExpectFramesInOrder(mark, 1, kPictures);

  ASSERT_EQ(receiver_->put_PlayDirection(2), S_OK);
  ASSERT_EQ(receiver_->Play(nullptr), S_OK);
  mark = sink_->SampleCount();
  // While the turn goes through receiver and decoder, the frame on show may end early; once it
  // is behind (however long a loaded machine takes), whole frames come last picture first.
  EXPECT_TRUE(WaitUntil([&] { return HasWholeFramesInOrder(mark, -1, kPictures, 2); }, 30000)) << "reverse";
  for (const Seen& one : SeenFrom(mark)) EXPECT_GE(one.kind, 0) << "reverse";
  EXPECT_FALSE(recorder_->RequestsFor(devicesim::QmxPaths::kReverse).empty());

  ASSERT_EQ(receiver_->put_PlayDirection(1), S_OK);
  ASSERT_EQ(receiver_->put_PlaySpeed(4.0), S_OK);
  ASSERT_EQ(receiver_->Play(nullptr), S_OK);
  mark = sink_->SampleCount();
  ASSERT_TRUE(sink_->WaitForSamples(mark + 2 * kPictures, 15000)) << "fast forward";
  for (const Seen& one : SeenFrom(mark)) EXPECT_GE(one.kind, 0) << "fast forward";
  EXPECT_FALSE(recorder_->RequestsFor(devicesim::QmxPaths::kFastForward).empty());

  ASSERT_EQ(receiver_->StopPlay(), S_OK);
  SettledCount();
}

}  // namespace
}  // namespace qmxrecvtest
