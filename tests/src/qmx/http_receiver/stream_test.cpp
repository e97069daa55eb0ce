// Live view and playback from the simulated recorder into a capture sink: every delivered
// sample is a frame exactly as the recorder served it, the stream requests carry the UID
// only, the pictures are the served JPEG pictures or groups the decoder core reads, and the
// requests follow the frames' pace.
#include <chrono>
#include <mutex>

#include "curl_client.h"
#include "recorder_fixture.h"
#include "test_groups.h"

namespace qmxrecvtest {
namespace {

using devicesim::QmxContent;
using devicesim::QmxPaths;
using devicesim::QmxRecorderConfig;
using Clock = std::chrono::steady_clock;

class QmxStream : public RecorderTest {
 protected:
  // Frames the recorder wrote, with the time each one's last byte went out.
  void RecordWriteTimes() {
    recorder_->SetFrameWrittenHook([this](uint64_t, Clock::time_point at) {
      std::lock_guard<std::mutex> guard(timesLock_);
      writeTimes_.push_back(at);
    });
  }
  // The intervals between consecutive frame writes, in ms, from the `skip`th on.
  std::vector<double> Intervals(size_t skip = 1) {
    std::lock_guard<std::mutex> guard(timesLock_);
    std::vector<double> gaps;
    for (size_t i = skip + 1; i < writeTimes_.size(); ++i) {
      gaps.push_back(std::chrono::duration<double, std::milli>(writeTimes_[i] - writeTimes_[i - 1]).count());
    }
    return gaps;
  }
  // The served frames delivered so far, in order; false at the first that differs.
  ::testing::AssertionResult DeliveredAsServed() {
    const auto delivered = Delivered();
    const auto served = recorder_->ServedFrames();
    if (delivered.empty()) return ::testing::AssertionFailure() << "nothing delivered";
    if (delivered.size() > served.size()) return ::testing::AssertionFailure() << "more delivered than served";
    for (size_t i = 0; i < delivered.size(); ++i) {
      if (delivered[i] != std::vector<BYTE>(served[i].bytes.begin(), served[i].bytes.end())) {
        return ::testing::AssertionFailure() << "frame " << i << " differs";
      }
    }
    return ::testing::AssertionSuccess();
  }

  std::mutex timesLock_;
  std::vector<Clock::time_point> writeTimes_;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

TEST_F(QmxStream, LiveFramesGoOutAsTheRecorderServedThemWithTheUidOnlyOnTheStreamUrl) {
  StartRunning();
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  EXPECT_EQ(filter_->PlayState(), kQmxStateLive);
  ASSERT_TRUE(sink_->WaitForSamples(6, 10000));
  EXPECT_TRUE(DeliveredAsServed());
  for (const devicesim::RecordedRequest& request : recorder_->RequestsFor(QmxPaths::kLiveStream)) {
    EXPECT_EQ(request.target, "/qmx/live.qmx?CH=1&UID=123");
  }
  // Samples carry no times and are the frames' own length.
  const lumora::sinks::CapturedSample sample = sink_->Sample(0);
  EXPECT_EQ(sample.timeResult, VFW_E_SAMPLE_TIME_NOT_SET);
  EXPECT_EQ(sample.data.size(), qmxtest::Be32(sample.data, 4));
  EXPECT_EQ(receiver_->StopLive(), S_OK);
  EXPECT_EQ(filter_->PlayState(), kQmxStateStopped);
  EXPECT_EQ(Targets(*recorder_, QmxPaths::kLiveStop), std::vector<std::string>{"/qmx/cgi-bin/live_stop.cgi?CH=1&UID=123"});
}

TEST_F(QmxStream, PlaybackFromATimeDeliversTheRecordedFramesFromThere) {
  StartRunning();
  ASSERT_EQ(receiver_->Play(const_cast<char*>("2010/05/01 12:01:00")), S_OK);
  EXPECT_EQ(Targets(*recorder_, QmxPaths::kPlayFromTime),
            std::vector<std::string>{"/qmx/cgi-bin/play_time.cgi?UID=123&TIMEF=10050112010000"});
  ASSERT_TRUE(sink_->WaitForSamples(5, 10000));
  const int64_t first = recorder_->FrameAt(1272715260, 0);
  const auto delivered = Delivered();
  for (size_t i = 0; i < 5; ++i) {
    const auto expected = recorder_->RecordedFrame(first + static_cast<int64_t>(i), 0x10);
    EXPECT_EQ(delivered[i], std::vector<BYTE>(expected.begin(), expected.end())) << i;
  }
  for (const devicesim::RecordedRequest& request : recorder_->RequestsFor(QmxPaths::kPlayStream)) {
    EXPECT_EQ(request.target, "/qmx/play.qmx?UID=123");
  }
  EXPECT_EQ(receiver_->StopPlay(), S_OK);
  EXPECT_EQ(Targets(*recorder_, QmxPaths::kPlayStop), std::vector<std::string>{"/qmx/cgi-bin/play_stop.cgi?UID=123"});
}

TEST_F(QmxStream, JpegFramesCarryTheServedPictures) {
  QmxRecorderConfig config;
  config.content = QmxContent::kJpeg;
  config.picturesPerGroup = 1;
  StartRunning(config);
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(4, 10000));
  for (const auto& frame : Delivered()) {
    ASSERT_GT(frame.size(), 64u);
    EXPECT_NE(frame[3] & 0x80, 0) << "the JPEG coding bit";
    const uint64_t number = (static_cast<uint64_t>(qmxtest::Be32(frame, 8)) << 32) | qmxtest::Be32(frame, 12);
    const auto picture = recorder_->PictureBytes(static_cast<int>(number));
    EXPECT_EQ(std::vector<BYTE>(frame.begin() + 64, frame.end()), std::vector<BYTE>(picture.begin(), picture.end()));
  }
}

TEST_F(QmxStream, CodedGroupsArriveWholeAndTheCoreReadsThem) {
  for (int pictures : {2, 4, 8}) {
    ASSERT_EQ(EncodedGroups(pictures).size(), 2u);  // made before the recorder needs them
    QmxRecorderConfig config;
    config.picturesPerGroup = pictures;
    StartRecorder(config);
    recorder_->SetGroupProvider(EncodedGroupProvider());
    MakeReceiver();
    Configure();
    LogIn();
    BuildGraph();
    Run();
    ASSERT_EQ(receiver_->Play(const_cast<char*>("2010/05/01 12:00:10")), S_OK);
    ASSERT_TRUE(sink_->WaitForSamples(3, 15000));
    EXPECT_TRUE(DeliveredAsServed());
    for (const auto& frame : Delivered()) {
      const size_t header = 56 + 8 * static_cast<size_t>(frame[1]);
      ASSERT_EQ(frame[1], pictures);
      const std::vector<BYTE> group(frame.begin() + static_cast<long>(header), frame.end());
      const uint64_t number = (static_cast<uint64_t>(qmxtest::Be32(frame, 8)) << 32) | qmxtest::Be32(frame, 12);
      const auto& served = EncodedGroups(pictures)[number % EncodedGroups(pictures).size()];
      EXPECT_EQ(group, std::vector<BYTE>(served.begin(), served.end()));
      EXPECT_EQ(DecodeWithCore(group.data(), group.size()), pictures);
    }
    ReleaseAll();
    recorder_.reset();
  }
}

TEST_F(QmxStream, RequestsFollowThePicturesPace) {
  struct Case {
    int pictures;
    double picturesPerSecond;
    LONG displayRate;
    double interval;  // ms between frames
  } const cases[] = {
      {4, 30, 0, 133.3},   // 4 pictures at 30 a second
      {2, 15, 0, 133.3},
      {4, 30, 150, 264},   // display rate 15.0: 4 x 66 ms
  };
  for (const Case& c : cases) {
    QmxRecorderConfig config;
    config.picturesPerGroup = c.pictures;
    config.picturesPerSecond = c.picturesPerSecond;
    StartRecorder(config);
    RecordWriteTimes();
    MakeReceiver();
    Configure();
    ASSERT_EQ(receiver_->put_DisplayRate(c.displayRate), S_OK);
    LogIn();
    BuildGraph();
    Run();
    ASSERT_EQ(receiver_->StartLive(), S_OK);
    ASSERT_TRUE(WaitUntil([&] { return Intervals().size() >= 6; }, 20000));
    // The wait takes off the time the cycle took: never faster than the pictures' pace, and
    // on an idle loopback close to it.
    const double median = Median(Intervals());
    EXPECT_GE(median, c.interval - 8) << c.pictures << " " << c.displayRate;
    ReleaseAll();
    recorder_.reset();
    writeTimes_.clear();
  }
}

TEST_F(QmxStream, FramesWithoutARateComeEvery33Ms) {
  QmxRecorderConfig config;
  config.rateField = 0u;
  StartRecorder(config);
  RecordWriteTimes();
  MakeReceiver();
  Configure();
  LogIn();
  BuildGraph();
  Run();
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  ASSERT_TRUE(WaitUntil([&] { return Intervals().size() >= 10; }, 20000));
  EXPECT_GE(Median(Intervals()), 33 - 8);
  EXPECT_TRUE(DeliveredAsServed());
}

TEST_F(QmxStream, ASecondClientSeesTheFramesThePinDelivers) {
  StartRunning();
  ASSERT_EQ(receiver_->Play(const_cast<char*>("2010/05/01 12:00:20")), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(3, 10000));
  ASSERT_EQ(receiver_->StopPlay(), S_OK);
  const auto delivered = Delivered();
  // curl, on a session of its own, plays from the same time and gets the same frames.
  const std::string uid = qmxtest::LogIn(recorder_->BaseUrl());
  ASSERT_FALSE(uid.empty());
  ASSERT_EQ(qmxtest::Curl(recorder_->Url(std::string(QmxPaths::kPlayFromTime) + "?UID=" + uid + "&TIMEF=10050112002000")).status,
            200);
  for (size_t i = 0; i < 3; ++i) {
    const qmxtest::CurlResult frame = qmxtest::Curl(recorder_->Url(std::string(QmxPaths::kPlayStream) + "?UID=" + uid));
    ASSERT_EQ(frame.status, 200);
    EXPECT_EQ(delivered[i], std::vector<BYTE>(frame.body.begin(), frame.body.end())) << i;
  }
}

}  // namespace
}  // namespace qmxrecvtest
