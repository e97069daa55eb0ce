// The map from times to positions on a recording of four seconds around 2024/01/01 12:00:00:
// 120 pictures 33 or 34 ms apart in 30 groups of 4, picture n at (2 + 2n) fields after
// 11:59:59. So 11:59:59 holds pictures 0 to 28 (groups 0 to 7), 12:00:00 pictures 29 to 58
// (groups 7 to 14), 12:00:01 pictures 59 to 88, 12:00:02 pictures 89 to 118, and picture 119
// lies at 12:00:03.000 in group 29.
#include <gtest/gtest.h>

#include <algorithm>

#include "qmx/wzf_reader/wzf_position.h"
#include "qmx_frames/qmx_frame_writer.h"
#include "wzf_test_support.h"

namespace wzftest {
namespace {

constexpr uint32_t k115959 = 1704110399;  // 2024/01/01 11:59:59 on the recorder's clock

class WzfPositionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wzfwriter::SteadyRecordingOptions options;
    options.startTime = k115959;
    options.groupCount = 30;
    memory_ = OpenInMemory(wzfwriter::WzfBytes(Plan(wzfwriter::MakeSteadyRecording(options))));
    ASSERT_EQ(memory_->result, 0);
    ASSERT_EQ(memory_->file->PictureCount(), 120);
    position_.Attach(memory_->file.get());
  }

  static CFrameTime At(const char* text) {
    CFrameTime time(0, 0);
    EXPECT_TRUE(time.Parse(text)) << text;
    return time;
  }

  std::unique_ptr<MemoryFile> memory_;
  CWzfPosition position_;
};

// A seek lands on the group of the last picture of its second; milliseconds do not count;
// times outside the file are clamped to its first and last picture seconds.
TEST_F(WzfPositionTest, SeeksLandOnTheGroupOfTheLastPictureOfTheSecond) {
  struct Case {
    const char* time;
    LONG frame;
  };
  const Case cases[] = {
      {"2024/01/01 12:00:00:000", 14},  // not group 7, which holds the second's first picture
      {"2024/01/01 12:00:00:999", 14},
      {"2024/01/01 11:59:59:000", 7},
      {"2024/01/01 12:00:01:500", 22},
      {"2024/01/01 12:00:02:000", 29},  // picture 118 shares group 29 with 119
      {"2024/01/01 11:00:00:000", 7},   // clamped to the first picture's second
      {"2024/01/01 13:00:00:000", 29},  // clamped to the last picture's second
  };
  for (const Case& c : cases) {
    ASSERT_EQ(position_.SeekToTime(At(c.time)), 1) << c.time;
    EXPECT_EQ(position_.CurrentFrame(), c.frame) << c.time;
    EXPECT_EQ(position_.CurrentRecord(), 0) << c.time;
    EXPECT_EQ(position_.CurrentFrameInRecord(), c.frame) << c.time;
  }
  ASSERT_EQ(position_.SeekToTime(CFrameTime(0, 0)), 1);
  EXPECT_EQ(position_.CurrentFrame(), 7) << "time zero is the file's start";
  CWzfPosition detached;
  EXPECT_EQ(detached.SeekToTime(At("2024/01/01 12:00:00:000")), 0);
}

TEST_F(WzfPositionTest, AdvancingStopsAtBothEndsOfTheFrames) {
  struct Case {
    LONG from;
    LONG pictures;
    LONG frame;
    int result;
  };
  const Case cases[] = {
      {10, 1, 11, 1},  {10, 4, 11, 1}, {10, 5, 12, 1},  {10, 8, 12, 1}, {10, 0, 10, 1},  {10, -1, 9, 1},
      {10, -8, 8, 1},  {27, 8, 29, 1}, {28, 8, 29, 0},  // past the end from elsewhere: on the last
      {29, 1, 30, 0},                                   // from the last: one past it
      {2, -8, 0, 1},   {1, -8, 0, 0},                   // before the start from elsewhere: on the first
      {0, -1, -1, 0},                                   // from the first: one before it
  };
  for (const Case& c : cases) {
    ASSERT_EQ(position_.SetFrame(c.from), 1);
    EXPECT_EQ(position_.AdvancePictures(c.pictures), c.result) << c.from << " by " << c.pictures;
    EXPECT_EQ(position_.CurrentFrame(), c.frame) << c.from << " by " << c.pictures;
  }
  EXPECT_EQ(position_.SetFrame(30), 0);
  EXPECT_EQ(position_.SetFrame(-1), 0);
}

// A range start inside a second and a range end inside a group: the group of the first
// picture later than the end can no longer be read, and play would end with the group before.
TEST_F(WzfPositionTest, RangesNarrowTheReadableFrames) {
  ASSERT_EQ(position_.SetRangeStart(At("2024/01/01 12:00:01:500")), 1);
  CWZfFile& file = *memory_->file;
  EXPECT_EQ(file.RangeFirstPicture(), 74) << "the last picture not later than 12:00:01.500";
  EXPECT_EQ(file.FirstValidFrame(), 18);
  EXPECT_EQ(position_.CurrentFrame(), 22) << "then a seek to the range start's second";
  EXPECT_EQ(position_.RangeStartTime().Format(), "2024/01/01 12:00:01:500");

  ASSERT_EQ(position_.SetRangeEnd(At("2024/01/01 12:00:02:500")), 1);
  EXPECT_EQ(file.RangeLastPicture(), 105) << "the first picture later than 12:00:02.500";
  EXPECT_EQ(file.FrameBound(), 26);
  EXPECT_EQ(position_.RangeEndTime().Format(), "2024/01/01 12:00:02:533");
  EXPECT_EQ(position_.CurrentFrame(), 7) << "a range end seeks to the file's start";
  EXPECT_EQ(file.ReadFrame(25), 0);
  EXPECT_EQ(file.ReadFrame(26), -1) << "the group holding the range end";
  EXPECT_EQ(file.ReadFrame(17), -1);

  ASSERT_EQ(position_.SetFrame(24), 1);
  EXPECT_EQ(position_.AdvancePictures(8), 0);
  EXPECT_EQ(position_.CurrentFrame(), 25);
  EXPECT_EQ(position_.AdvancePictures(1), 0);
  EXPECT_EQ(position_.CurrentFrame(), 26) << "one past the range's last readable group";

  EXPECT_EQ(position_.SetRangeStart(At("2024/01/01 12:00:04:000")), 0) << "after the file's end";
  EXPECT_EQ(position_.SetRangeEnd(At("2024/01/01 11:59:58:000")), 0) << "before the file's start";
  EXPECT_EQ(file.RangeFirstPicture(), 74);
  EXPECT_EQ(file.RangeLastPicture(), 105);
}

// After any jump the reader is at the range end exactly on the group holding the range's last
// picture or past it, and at the range start on the group holding its first picture or before
// it; between them the picture number is the group's first picture in the table.
TEST_F(WzfPositionTest, RangeTestsHoldAfterJumps) {
  ASSERT_EQ(position_.SetRangeStart(At("2024/01/01 12:00:01:500")), 1);
  ASSERT_EQ(position_.SetRangeEnd(At("2024/01/01 12:00:02:500")), 1);
  struct Case {
    const char* time;
    LONG frame;
    LONG number;
    bool atStart;
    bool atEnd;
  };
  const Case cases[] = {
      {"2024/01/01 12:00:00:000", 14, 74, true, false},   // before the range start
      {"2024/01/01 12:00:01:000", 22, 88, false, false},  // inside
      {"2024/01/01 12:00:02:000", 29, 105, false, true},  // past the range end
      {"2024/01/01 12:00:03:000", 29, 105, false, true},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(position_.SeekToTime(At(c.time)), 1);
    EXPECT_EQ(position_.CurrentFrame(), c.frame) << c.time;
    EXPECT_EQ(position_.PictureNumber(), c.number) << c.time;
    EXPECT_EQ(position_.IsAtRangeStart() != FALSE, c.atStart) << c.time;
    EXPECT_EQ(position_.IsAtRangeEnd() != FALSE, c.atEnd) << c.time;
  }
  // The same after frame positions and walks.
  ASSERT_EQ(position_.SetFrame(18), 1);
  EXPECT_TRUE(position_.IsAtRangeStart());
  EXPECT_EQ(position_.AdvancePictures(1), 1);
  EXPECT_FALSE(position_.IsAtRangeStart());
  EXPECT_EQ(position_.PictureNumber(), 76);
  ASSERT_EQ(position_.SetFrame(24), 1);
  EXPECT_FALSE(position_.IsAtRangeEnd());
  position_.AdvancePictures(4);
  EXPECT_FALSE(position_.IsAtRangeEnd()) << "group 25 is readable";
  position_.AdvancePictures(4);
  EXPECT_TRUE(position_.IsAtRangeEnd()) << "one past the last readable group";
}

TEST_F(WzfPositionTest, WholeFileRangeEnds) {
  ASSERT_EQ(position_.SeekToTime(At("2024/01/01 12:00:03:000")), 1);
  EXPECT_TRUE(position_.IsAtRangeEnd()) << "on the group of the last picture";
  EXPECT_EQ(position_.PictureNumber(), 119);
  ASSERT_EQ(position_.SetFrame(0), 1);
  EXPECT_TRUE(position_.IsAtRangeStart());
  EXPECT_EQ(position_.AdvancePictures(-1), 0);
  EXPECT_TRUE(position_.IsAtRangeStart()) << "one before the first group";
  ASSERT_EQ(position_.SeekToTime(At("2024/01/01 11:59:59:000")), 1);
  EXPECT_FALSE(position_.IsAtRangeStart()) << "groups 0 to 6 lie before the seek's group";
  EXPECT_EQ(position_.RangeStartTime().Format(), "2024/01/01 11:59:59:033");
  EXPECT_EQ(position_.RangeEndTime().Format(), "2024/01/01 12:00:03:000");
  CWzfPosition detached;
  EXPECT_FALSE(detached.IsAtRangeEnd());
  EXPECT_EQ(detached.RangeEndTime().Seconds(), 0);
}

// Searches go through every picture whatever the order of the frames' times: frames out of
// order, frames whose pictures run into the next seconds, and one whose later pictures wrap
// past 2^32 seconds to 1076 (inside the window, which reaches to 0xFFFFFFFF). Each answer is worked out here from the pictures the recording must
// list: a seek lands on the frame of the last picture not after its (clamped) second; a range
// start is the last picture not later than it, a range end the first picture later than it.
TEST(WzfPositionSearch, SearchesFindPicturesInFramesOutOfOrder) {
  wzfwriter::WzfRecording recording;
  recording.groups = {qmxframes::FillerGroup(4, 3000, 1)};
  recording.records = {Record(1000, 0xFFFFFFFFu, 29970000, 0,
                              {wzfwriter::WzfFrame{0, 1000, {30, 30, 30, 30}}, wzfwriter::WzfFrame{0, 5000, {2, 2, 2, 2}},
                               wzfwriter::WzfFrame{0, 0xFFFFFFF0u, {0, 65535, 0, 0}},
                               wzfwriter::WzfFrame{0, 3000, {2, 2, 2, 2}}, wzfwriter::WzfFrame{0, 2000, {30, 30, 30, 30}},
                               wzfwriter::WzfFrame{0, 6000, {2, 2, 2, 2}}})};
  const std::vector<ExpectedPicture> pictures = ExpectedPictures(recording);
  ASSERT_EQ(pictures.size(), 24u);
  auto time = [](const ExpectedPicture& p) { return CFrameTime(p.seconds, p.milliseconds); };
  const LONGLONG first = pictures.front().seconds, last = pictures.back().seconds;
  for (const CFrameTime& t : {CFrameTime(1000, 100), CFrameTime(1001, 200), CFrameTime(1076, 0), CFrameTime(1075, 999), CFrameTime(2001, 500),
                             CFrameTime(2001, 0), CFrameTime(4000, 0), CFrameTime(5000, 66), CFrameTime(6000, 0),
                             CFrameTime(6000, 100), CFrameTime(999, 0), CFrameTime(7000, 0)}) {
    const std::string what(t.Format());
    const LONGLONG clamped = std::clamp(t.Seconds(), first, last);
    LONG seekFrame = -1, startPicture = -1, endPicture = -1;
    for (size_t i = pictures.size(); i-- > 0;) {
      if (seekFrame < 0 && pictures[i].seconds <= clamped) seekFrame = pictures[i].frame;
      if (startPicture < 0 && !(time(pictures[i]) > t)) startPicture = static_cast<LONG>(i);
    }
    for (size_t i = 0; i < pictures.size() && endPicture < 0; ++i) {
      if (time(pictures[i]) > t) endPicture = static_cast<LONG>(i);
    }

    std::unique_ptr<MemoryFile> memory = OpenInMemory(wzfwriter::WzfBytes(Plan(recording)));
    ASSERT_EQ(memory->result, 0);
    CWzfPosition position;
    position.Attach(memory->file.get());
    ASSERT_EQ(position.SeekToTime(t), 1) << what;
    EXPECT_EQ(position.CurrentFrame(), seekFrame) << what;
    // A range start after the file's end (its last picture's second, milliseconds 0) and a
    // range end before its start are refused.
    if (t > CFrameTime(last, 0)) {
      EXPECT_EQ(position.SetRangeStart(t), 0) << what;
    } else {
      ASSERT_EQ(position.SetRangeStart(t), 1) << what;
      // No picture not later than t: the range keeps its start, picture 0.
      const size_t kept = startPicture >= 0 ? static_cast<size_t>(startPicture) : 0;
      EXPECT_EQ(memory->file->RangeFirstPicture(), static_cast<LONG>(kept)) << what;
      EXPECT_EQ(memory->file->FirstValidFrame(), pictures[kept].frame) << what;
    }
    memory = OpenInMemory(wzfwriter::WzfBytes(Plan(recording)));
    position.Attach(memory->file.get());
    if (t < CFrameTime(first, 0)) {
      EXPECT_EQ(position.SetRangeEnd(t), 0) << what;
    } else if (endPicture >= 0) {
      ASSERT_EQ(position.SetRangeEnd(t), 1) << what;
      EXPECT_EQ(memory->file->RangeLastPicture(), endPicture) << what;
      EXPECT_EQ(memory->file->FrameBound(), pictures[static_cast<size_t>(endPicture)].frame) << what;
    }
  }
}

}  // namespace
}  // namespace wzftest
