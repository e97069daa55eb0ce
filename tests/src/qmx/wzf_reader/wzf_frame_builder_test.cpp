// The frame builder on the tests' own clock: frames byte for byte as the test composes them
// from the writer's inputs, the flags of every play mode, the pace (the 133 ms example, the
// 10 ms sleeps, a late group counted from its cycle's start, one picture a frame at other
// speeds, records without a rate), the walk at speed 8, the ends of forward and reverse play,
// and what the builder keeps of the frame built last.
#include <gtest/gtest.h>

#include "qmx/wzf_reader/wzf_frame_builder.h"
#include "qmx_frames/qmx_frame_writer.h"
#include "wzf_test_support.h"

namespace wzftest {
namespace {

using wzfwriter::WzfRecording;

// 40 characters: frames carry the last 31.
const std::string kName = "/recordings/camera-01/20240101_120000.wzf";

class FrameBuilderTest : public ::testing::Test {
 protected:
  void Open(const WzfRecording& recording, DWORD buildCostMs = 0) {
    recording_ = recording;
    plan_ = Plan(recording);
    memory_ = OpenInMemory(wzfwriter::WzfBytes(plan_), kName);
    ASSERT_EQ(memory_->result, 0);
    position_.Attach(memory_->file.get());
    ticks_ = std::make_unique<FakeTicks>(5000000, buildCostMs);
    builder_ = std::make_unique<CWzfFrameBuilder>(position_, *ticks_, lock_);
  }
  int Build(bool single, int limit, double argument, double speed) {
    return builder_->BuildFrames(single, limit, argument, speed, &queue_, stop_);
  }
  Bytes Expected(LONG k, uint8_t flags) { return ExpectedFrame(recording_, plan_, k, flags, kName); }
  // Differences between the spacings of consecutive queued frames and `spacing`.
  std::vector<DWORD> Spacings() {
    const std::vector<DWORD> at = ticks_->QueuedAt();
    std::vector<DWORD> spacings;
    for (size_t i = 1; i < at.size(); ++i) spacings.push_back(at[i] - at[i - 1]);
    return spacings;
  }

  WzfRecording recording_;
  wzfwriter::WzfPlan plan_;
  std::unique_ptr<MemoryFile> memory_;
  CWzfPosition position_;
  CCritSec lock_;
  std::unique_ptr<FakeTicks> ticks_;
  std::unique_ptr<CWzfFrameBuilder> builder_;
  CQueueManage queue_;
  std::atomic<bool> stop_{false};
};

// Two records of encoded groups (ffmpeg pictures) with their own rates and daylight fields,
// and pictures outside the window at both ends: forward play at speed 1 builds every group
// exactly as composed from the writer's inputs, the last with the boundary bit.
TEST_F(FrameBuilderTest, ForwardFramesAreTheComposedFramesByteForByte) {
  WzfRecording recording;
  recording.groups = {EncodedGroup(4, 0), EncodedGroup(4, 4), EncodedGroup(4, 2)};
  recording.records = {Record(1000000, 1000002, 29970000, 0x0000, {{0, 999999, {56, 2, 2, 2}}, {1, 1000000, {4, 2, 2, 2}}}),
                       Record(1000000, 1000002, 25000000, 0x0180, {{2, 1000001, {10, 4, 4, 4}}, {0, 1000002, {50, 4, 4, 4}}})};
  Open(recording);
  ASSERT_EQ(position_.SetFrame(0), 1);
  EXPECT_EQ(Build(false, 100, 1.0, 1.0), 0) << "the data ran out";
  const std::vector<Bytes> frames = TakeFrames(&queue_);
  ASSERT_EQ(frames.size(), 4u);
  for (LONG k = 0; k < 4; ++k) EXPECT_EQ(frames[static_cast<size_t>(k)], Expected(k, k == 3 ? 0x90 : 0x10)) << k;
  // Frame 0: its first pictures lie before the window and leave their entries empty; frame 3:
  // record 1's daylight byte (0x0180 >> 7 = 3) and rate.
  const Bytes& first = frames[0];
  EXPECT_EQ(Bytes(first.begin() + 56, first.begin() + 72), Bytes(16, 0));
  EXPECT_EQ(first[72 + 4], 0) << "picture-table index 0";
  EXPECT_EQ(frames[3][56 + 5], 3);
  EXPECT_EQ(qmxframes::ReadBe32(frames[3], 16), 25000000u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&first[20])), kName.substr(kName.size() - 31));
  EXPECT_EQ(position_.CurrentFrame(), 4) << "one past the end at speed 1";
}

TEST_F(FrameBuilderTest, FlagsOfEveryPlayMode) {
  Open(SteadyRecording(6));
  struct Case {
    bool single;
    double argument;
    double speed;
    LONG frame;
    uint8_t flags;
  };
  const Case cases[] = {
      {false, 1.0, 1.0, 2, 0x10},   {false, 1.0, 1.0, 5, 0x90},   {false, 1.0, 1.9, 2, 0x10},
      {false, 4.0, 4.0, 2, 0x31},   {false, 4.0, 4.0, 5, 0xB1},   {false, -1.0, -1.0, 2, 0x20},
      {false, -1.0, -1.0, 0, 0xA0}, {false, -4.0, -4.0, 2, 0x41}, {false, -4.0, -4.0, 0, 0xC1},
      {false, -1.0, -1.5, 0, 0xA0}, {true, 1.0, 1.0, 5, 0x50},    {true, 1.0, 4.0, 2, 0x51},
      {true, -1.0, -4.0, 0, 0x51},  {true, -1.0, 1.0, 0, 0x50},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(position_.SetFrame(c.frame), 1);
    ASSERT_EQ(Build(c.single, 1, c.argument, c.speed), 1);
    const std::vector<Bytes> frames = TakeFrames(&queue_);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], Expected(c.frame, c.flags)) << "frame " << c.frame << " speed " << c.speed;
  }
}

// 4 pictures at 29.97 a second are due 133 ms after the frame before. The builder sleeps
// 1 ms after queuing, then 10 ms at a time until the due time: 141 ms apart on a clock that
// keeps time exactly.
TEST_F(FrameBuilderTest, GroupsAreDueTheirPicturesTimeApart) {
  Open(SteadyRecording(5));
  ASSERT_EQ(position_.SetFrame(0), 1);
  EXPECT_EQ(Build(false, 1000, 1.0, 1.0), 0);
  EXPECT_EQ(TakeFrames(&queue_).size(), 5u);
  EXPECT_EQ(Spacings(), (std::vector<DWORD>{141, 141, 141, 141}));
  const std::vector<FakeTicks::Slept> sleeps = ticks_->Sleeps();
  ASSERT_GE(sleeps.size(), 16u);
  EXPECT_EQ(sleeps[0].milliseconds, 1u);
  for (size_t i = 1; i <= 14; ++i) EXPECT_EQ(sleeps[i].milliseconds, 10u) << i;
  EXPECT_EQ(sleeps[15].milliseconds, 1u);
}

// A group whose building took 5 ms is late: its interval counts from its cycle's start, so
// the next is due 133 ms after that start (136 ms apart on this clock), not 133 ms after it
// was queued (146).
TEST_F(FrameBuilderTest, LateGroupsCountTheirIntervalFromTheCycleStart) {
  Open(SteadyRecording(4), 5);
  ASSERT_EQ(position_.SetFrame(0), 1);
  EXPECT_EQ(Build(false, 1000, 1.0, 1.0), 0);
  EXPECT_EQ(Spacings(), (std::vector<DWORD>{136, 136, 136}));
}

// Fast play counts one picture a frame (33 ms at 29.97) and walks the integer speed in
// pictures: at 8, every second group of 4, each with bit 0 set; past the end the walk puts the
// position back on the last group, which is built once more as the boundary, and then stays.
TEST_F(FrameBuilderTest, SpeedEightBuildsEverySecondGroupAtOnePictureAFrame) {
  Open(SteadyRecording(8));
  ASSERT_EQ(position_.SetFrame(0), 1);
  EXPECT_EQ(Build(false, 1000, 8.0, 8.0), 0);
  const std::vector<Bytes> frames = TakeFrames(&queue_);
  ASSERT_EQ(frames.size(), 5u);
  const LONG built[5] = {0, 2, 4, 6, 7};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(frames[i], Expected(built[i], built[i] == 7 ? 0xB1 : 0x31)) << i;
  }
  EXPECT_EQ(Spacings(), (std::vector<DWORD>{41, 41, 41, 41}));
  EXPECT_EQ(position_.CurrentFrame(), 7) << "on the last group at speeds other than 1";
}

// Speed 2 walks 2 pictures, so every group is built, each counted as one picture.
TEST_F(FrameBuilderTest, SpeedTwoBuildsEveryGroupAtOnePictureAFrame) {
  Open(SteadyRecording(3));
  ASSERT_EQ(position_.SetFrame(0), 1);
  EXPECT_EQ(Build(false, 1000, 2.0, 2.0), 0);
  EXPECT_EQ(TakeFrames(&queue_).size(), 3u);
  EXPECT_EQ(Spacings(), (std::vector<DWORD>{41, 41}));
}

// A record without a rate is paced at 33 ms a picture (132 ms a group of 4, 141 apart here);
// counting its interval as (last queue time - now) would make it 1 ms and flood the decoder.
TEST_F(FrameBuilderTest, RecordsWithoutARateArePacedAtThirtyThreeMillisecondsAPicture) {
  WzfRecording recording = SteadyRecording(4);
  recording.records[0].pictureRate = 0;
  Open(recording);
  ASSERT_EQ(position_.SetFrame(0), 1);
  EXPECT_EQ(Build(false, 1000, 1.0, 1.0), 0);
  EXPECT_EQ(Spacings(), (std::vector<DWORD>{141, 141, 141}));
  const std::vector<Bytes> frames = TakeFrames(&queue_);
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(qmxframes::ReadBe32(frames[0], 16), 0u);
}

// Reverse play from the last group builds every group down to the first (its boundary bit
// set) and stays one before it at speed 1; at speed -4 it ends back on the first group.
TEST_F(FrameBuilderTest, ReversePlayEndsAtTheFirstGroup) {
  Open(SteadyRecording(4));
  ASSERT_EQ(position_.SetFrame(3), 1);
  EXPECT_EQ(Build(false, 1000, -1.0, -1.0), 0);
  std::vector<Bytes> frames = TakeFrames(&queue_);
  ASSERT_EQ(frames.size(), 4u);
  for (LONG i = 0; i < 4; ++i) EXPECT_EQ(frames[static_cast<size_t>(i)], Expected(3 - i, i == 3 ? 0xA0 : 0x20));
  EXPECT_EQ(position_.CurrentFrame(), -1);
  EXPECT_TRUE(position_.IsAtRangeStart());

  ASSERT_EQ(position_.SetFrame(3), 1);
  EXPECT_EQ(Build(false, 1000, -4.0, -4.0), 0);
  frames = TakeFrames(&queue_);
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(position_.CurrentFrame(), 0);
}

// Single steps ignore the due time; a stop request ends a pass before its next group; a limit
// of no cycles builds nothing.
TEST_F(FrameBuilderTest, StepsStopsAndLimits) {
  Open(SteadyRecording(4));
  ASSERT_EQ(position_.SetFrame(0), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Build(true, 1, 1.0, 1.0), 1);
  EXPECT_EQ(queue_.NumOfData(), 3);
  EXPECT_EQ(ticks_->SleepCount(), 3u) << "only the 1 ms sleep after each frame";
  EXPECT_EQ(Build(false, 0, 1.0, 1.0), 1);
  stop_ = true;
  EXPECT_EQ(Build(false, 1000, 1.0, 1.0), 1);
  EXPECT_EQ(queue_.NumOfData(), 3);
  stop_ = false;
  EXPECT_EQ(Build(true, 1, 1.0, 1.0), 1);
  EXPECT_EQ(Build(true, 1, 1.0, 1.0), 0) << "past the end";
  CWzfPosition detached;
  CWzfFrameBuilder idle(detached, *ticks_, lock_);
  EXPECT_EQ(idle.BuildFrames(true, 1, 1.0, 1.0, &queue_, stop_), 0) << "no file";
}

// What the builder keeps: the first picture of the frame and the one after it in the play
// direction (the table's neighbour, held at the table's start), the first record's rate, and
// the record of the frame built last.
TEST_F(FrameBuilderTest, KeepsTheTimesOfTheFrameBuiltLast) {
  WzfRecording recording = SteadyRecording(4, 2);
  recording.records[0].daylight = 0x0080;
  recording.records[1].pictureRate = 25000000;
  Open(recording);
  ASSERT_EQ(position_.SetFrame(2), 1);
  ASSERT_EQ(Build(true, 1, 1.0, 1.0), 1);
  WzfFrameCache cache = builder_->Cache();
  // Frame 2 starts with picture 8: 18 fields (300 ms); picture 9 lies at 20 fields (333 ms).
  EXPECT_EQ(cache.firstSeconds, 1000000u);
  EXPECT_EQ(cache.firstMilliseconds, 300);
  EXPECT_EQ(cache.nextMilliseconds, 333);
  EXPECT_EQ(cache.firstDaylight, 0) << "record 1's";
  EXPECT_EQ(cache.pictureRate, 29970000u) << "the first record's rate";
  EXPECT_EQ(builder_->Markers().record, 1);
  EXPECT_EQ(builder_->Markers().frameInRecord, 0);
  ASSERT_EQ(position_.SetFrame(0), 1);
  ASSERT_EQ(Build(true, 1, -1.0, 1.0), 1);
  cache = builder_->Cache();
  EXPECT_EQ(cache.firstMilliseconds, 33);
  EXPECT_EQ(cache.nextMilliseconds, 33) << "held at the table's start";
  EXPECT_EQ(cache.firstDaylight, 1);
  EXPECT_EQ(cache.nextDaylight, 1);
  ASSERT_EQ(position_.SetFrame(3), 1);
  ASSERT_EQ(Build(true, 1, 1.0, 1.0), 1);
  EXPECT_EQ(builder_->Cache().nextMilliseconds, 466) << "picture 13, after the frame's first";
}

// A resumed play or a step restores the record of the frame built last while the position
// has already moved on into the next record: the frame built there still carries its own
// record's rate and daylight byte.
TEST_F(FrameBuilderTest, AFrameAfterARestoredRecordCarriesItsOwnRecord) {
  WzfRecording recording = SteadyRecording(4, 2);
  recording.records[1].daylight = 0x0080;
  recording.records[1].pictureRate = 25000000;
  Open(recording);
  ASSERT_EQ(position_.SetFrame(1), 1);
  ASSERT_EQ(Build(true, 1, 1.0, 1.0), 1);
  const WzfBuiltMarkers markers = builder_->Markers();
  position_.Restore(markers.record, markers.frameInRecord);
  EXPECT_EQ(position_.CurrentFrame(), 2);
  EXPECT_EQ(position_.CurrentRecord(), 0);
  ASSERT_EQ(Build(true, 1, 1.0, 1.0), 1);
  const std::vector<Bytes> frames = TakeFrames(&queue_);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1], Expected(2, 0x50));
}

}  // namespace
}  // namespace wzftest
