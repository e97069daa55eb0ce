// The intake's play-state engine alone: the ordering guard, the direction update, the test
// for pictures beyond the one on show, and the picture durations, as tables of hand-worked
// cases.
#include <gtest/gtest.h>

#include <vector>

#include "qmx/decoder/qmx_picture_durations.h"
#include "qmx/decoder/qmx_play_order.h"

namespace {

// Records are {time, number}. The number counts only when the times are equal, and an equal record
// is not beyond in either direction. In reverse {10, 0} is beyond {10, 1}, while {10, 2} is not. A
// current time of 0 stands for nothing on show and lets every record pass: {5, 0} passes in
// reverse although 5 is not earlier than 0.
TEST(IsBeyondCurrentPicture, ComparesTimeThenNumberInThePlayDirection) {
  struct Case {
    LONG direction;
    QmxPictureRecord record, current;
    bool beyond;
  } cases[] = {
      {1, {10, 1}, {9, 5}, true},    {1, {10, 1}, {10, 0}, true},  {1, {10, 1}, {10, 1}, false},
      {1, {10, 1}, {11, 0}, false},  {-1, {9, 5}, {10, 1}, true},  {-1, {10, 0}, {10, 1}, true},
      {-1, {10, 2}, {10, 1}, false}, {-1, {11, 0}, {10, 1}, false},
      {0, {10, 1}, {9, 0}, true},  // any direction but -1 is forward
      {5, {9, 1}, {10, 0}, false},
      {1, {0x80000000u, 0}, {0x7FFFFFFFu, 0}, true},  // times compare unsigned
      {-1, {0x7FFFFFFFu, 0}, {0x80000000u, 0}, true},
      {1, {10, -1}, {10, 0}, false},  // numbers compare signed
      {1, {5, 0}, {0, 0}, true},      // nothing on show yet
      {-1, {5, 0}, {0, 0}, true},     {1, {0, 0}, {0, 0}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsBeyondCurrentPicture(c.direction, c.record, c.current), c.beyond)
        << c.direction << " " << c.record.time << "/" << c.record.number << " against " << c.current.time << "/"
        << c.current.number;
  }
}

// A frame as the intake takes it: the guard, then (when admitted) the update for 4 pictures.
bool Take(CQmxPlayOrder& order, BYTE flags, DWORD time, bool queued, LONG number = 0) {
  // A refused frame must not reach Update, or its mode and direction would become those the next
  // frame is compared with.
  if (!order.Admit(flags, {time, number}, queued)) return false;
  order.Update(flags, 4, 1);
  return true;
}

// Within one second the first pictures' numbers decide, in the play direction and across the
// wrap from 255 to 0; a later second passes whatever its number.
TEST(OrderingGuard, DropsFramesThatDoNotMoveOnWhilePicturesAreQueued) {
  struct Step {
    BYTE flags;
    // Whether pictures still wait when the frame arrives. With false the guard admits the frame
    // whatever its time and number, which is how each case gets its first frame in.
    DWORD time;
    bool queued;
    bool admitted;
    // Numbers are compared by their difference modulo 256, read as signed. From 252 to 0 is 4
    // ahead, so forward play goes on; 250 after 0 is 6 behind and is dropped. In reverse, 254
    // after 2 is 4 behind and passes, while 3 after 254 is 5 ahead and is dropped.
    LONG number = 0;  // of entry 0
  };
  // The steps of a case share one play order, so each expectation rests on the frames before it. A
  // refused frame leaves no trace: in the case with 127, the dropped number 0 is not remembered,
  // and 200 passes as 73 ahead of 127. Measured from 0 it would be 56 behind.
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"the same time again while queued, then once the queue ran empty",
       {{0x10, 100, false, true}, {0x10, 100, true, false}, {0x10, 100, false, true}}},
      {"forward: later passes, earlier does not",
       {{0x10, 100, false, true}, {0x10, 101, true, true}, {0x10, 100, true, false}, {0x10, 102, true, true}}},
      {"reverse: earlier passes, the same or later does not",
       {{0x20, 100, false, true}, {0x20, 99, true, true}, {0x20, 99, true, false}, {0x20, 120, true, false}}},
      {"a turn of direction forgets the time",
       {{0x10, 100, false, true}, {0x20, 100, true, true}, {0x10, 100, true, true}}},
      {"a change of speed forgets the time", {{0x10, 100, false, true}, {0x30, 90, true, true}}},
      {"a change to single steps forgets the time, a change from them keeps it",
       {{0x10, 100, false, true}, {0x50, 100, true, true}, {0x50, 100, true, false}, {0x10, 100, true, false},
        {0x10, 101, true, true}}},
      {"a single step after reverse play counts as forward: the time is forgotten",
       {{0x20, 100, false, true}, {0x50, 100, true, true}}},
      {"differences are signed 32-bit: a wrapped later time passes",
       {{0x10, 0xFFFFFFF0u, false, true}, {0x10, 0x10, true, true}}},
      {"and a time more than 2^31 ahead is behind",
       {{0x10, 0x10, false, true}, {0x10, 0xF0000000u, true, false}}},
      {"forward in one second: a greater number passes, the same or a smaller does not",
       {{0x10, 100, false, true}, {0x10, 100, true, true, 4}, {0x10, 100, true, false, 4}, {0x10, 100, true, false, 1},
        {0x10, 100, true, true, 8}}},
      {"reverse in one second: a smaller number passes, the same or a greater does not",
       {{0x20, 100, false, true, 8}, {0x20, 100, true, true, 4}, {0x20, 100, true, false, 4},
        {0x20, 100, true, false, 7}, {0x20, 100, true, true, 0}}},
      {"forward across the wrap of the numbers",
       {{0x10, 100, false, true, 252}, {0x10, 100, true, true, 0}, {0x10, 100, true, false, 250}}},
      {"reverse across the wrap of the numbers",
       {{0x20, 100, false, true, 2}, {0x20, 100, true, true, 254}, {0x20, 100, true, false, 3}}},
      {"up to 127 ahead is later, 129 ahead is 127 behind",
       {{0x10, 100, false, true}, {0x10, 100, true, true, 127}, {0x10, 100, true, false, 0},
        {0x10, 100, true, true, 200}}},
      {"the second decides before the number",
       {{0x10, 100, false, true, 50}, {0x10, 101, true, true, 0}, {0x10, 100, true, false, 60}}},
      {"single steps after forward play compare numbers forward",
       {{0x10, 100, false, true}, {0x50, 100, true, true}, {0x50, 100, true, true, 4}, {0x50, 100, true, false, 4}}},
      {"a step back in numbers passes once the queue ran empty",
       {{0x10, 100, false, true, 8}, {0x10, 100, false, true, 4}}},
  };
  for (const Case& c : cases) {
    // A fresh order for each case, so no time, mode or direction carries over from the case
    // before.
    CQmxPlayOrder order;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      EXPECT_EQ(Take(order, s.flags, s.time, s.queued, s.number), s.admitted) << c.name << ", frame " << i;
    }
  }
}

// A change is marked when the direction turns, when the mode differs from the last one, or on
// every fast play frame. Mode 0 counts as a change only if it turns the direction: after 0x10 it
// marks nothing, after 0x20 it does.
TEST(DirectionUpdate, TurnsPlayAndMarksChangesOfDirectionAndSpeed) {
  struct Case {
    LONG direction;
    BYTE lastMode;
    BYTE flags;
    // Given to Update directly and not worked out from the flags, so a case can pair any flags
    // with any stride.
    int stride;
    // The visit is {first, step, oneByOne}: the entry to start at, the move after a picture is
    // taken, and the move past an entry without a time. For four entries, {3, -4, -1} takes
    // picture 3 and then leaves the range at -1; were entry 3 empty, it would try entry 2 next.
    QmxPictureVisit visit;
    LONG newDirection;
    bool changed;
  } cases[] = {
      {1, 0x10, 0x10, 1, {0, 1, 1}, 1, false},
      {1, 0x10, 0x20, 1, {3, -1, -1}, -1, true},
      {-1, 0x20, 0x20, 1, {3, -1, -1}, -1, false},
      {-1, 0x20, 0x50, 1, {3, -1, -1}, -1, true},   // a step keeps reverse, its mode is new
      {-1, 0x50, 0x50, 1, {3, -1, -1}, -1, false},
      {1, 0x10, 0x50, 1, {0, 1, 1}, 1, true},
      {1, 0x50, 0x50, 1, {0, 1, 1}, 1, false},
      {1, 0x30, 0x30, 4, {0, 4, 1}, 1, true},       // fast forward is a change every time
      {-1, 0x40, 0x40, 4, {3, -4, -1}, -1, true},   // so is fast reverse
      {1, 0x10, 0x00, 1, {0, 1, 1}, 1, false},      // mode 0 plays forward and changes nothing
      {-1, 0x20, 0x00, 1, {0, 1, 1}, 1, true},
      {-1, 0x20, 0x10, 1, {0, 1, 1}, 1, true},
      {1, 0x10, 0x60, 1, {0, 1, 1}, 1, true},       // any other mode is forward
      {1, 0x10, 0x21, 4, {3, -4, -1}, -1, true},
  };
  for (const Case& c : cases) {
    // The state before the frame: the direction and last mode of the case, no change marked.
    CQmxPlayOrder start;
    // Turned before Update because a single step keeps the direction it finds. Without this, the
    // case that starts from -1 with mode 0x50 would begin in forward play.
    if (c.direction == -1) start.Turn(-1);
    start.Update(c.lastMode, 4, 1);
    // Turn and Update may have marked a change, which would spoil the cases that expect none. A
    // current time of 0 means nothing on show, so this record is accepted in either direction and
    // ends the mark.
    start.AcceptAfterChange({1, 0}, {0, 0});
    // ASSERT, because the expectations below mean nothing if the case did not start from the state
    // it names.
    ASSERT_EQ(start.Direction(), c.direction);
    ASSERT_EQ(start.LastMode(), c.lastMode);
    ASSERT_FALSE(start.DirectionChanged());
    const QmxPictureVisit visit = start.Update(c.flags, 4, c.stride);
    const std::string label = "from " + std::to_string(c.direction) + "/" + std::to_string(c.lastMode) + " flags " +
                              std::to_string(c.flags);
    EXPECT_EQ(visit.first, c.visit.first) << label;
    EXPECT_EQ(visit.step, c.visit.step) << label;
    EXPECT_EQ(visit.oneByOne, c.visit.oneByOne) << label;
    EXPECT_EQ(start.Direction(), c.newDirection) << label;
    EXPECT_EQ(start.DirectionChanged(), c.changed) << label;
    // Only the bits in 0x70 are kept as the mode, so 0x21 is remembered as 0x20. Mode 0 is stored
    // too, even where it marks no change.
    EXPECT_EQ(start.LastMode(), c.flags & 0x70) << label;
  }
}

TEST(AcceptAfterChange, KeepsOutPicturesUntilOneIsBeyondTheOneOnShow) {
  CQmxPlayOrder order;
  // Turn sets the change mark by itself, with no Update needed, and so the refusals below take
  // effect.
  order.Turn(-1);
  const QmxPictureRecord current{100, 2};
  // Three ways of not being beyond {100, 2} in reverse: a later second, a greater number in the
  // same second, and the very same picture. Number 1 in second 100 is the first that qualifies,
  // and accepting it also clears the mark.
  EXPECT_FALSE(order.AcceptAfterChange({101, 0}, current));
  EXPECT_FALSE(order.AcceptAfterChange({100, 3}, current));
  EXPECT_FALSE(order.AcceptAfterChange({100, 2}, current));
  EXPECT_TRUE(order.AcceptAfterChange({100, 1}, current));
  EXPECT_FALSE(order.DirectionChanged());
  EXPECT_TRUE(order.AcceptAfterChange({105, 0}, current)) << "the mark ended with the first picture beyond";
}

TEST(EmptyFrames, MarkTheStepAndNoteTheirPlayMode) {
  CQmxPlayOrder order;
  // The mode is cut out with 0x70 here as well: 0x9A gives 0x10 and 0x47 gives 0x40.
  order.NoteEmptyFrame(0x9A);
  EXPECT_TRUE(order.EmptyFrameMark());
  EXPECT_EQ(order.LastMode(), 0x10);
  order.NoteEmptyFrame(0x47);
  EXPECT_EQ(order.LastMode(), 0x40);
  order.ClearEmptyFrameMark();
  EXPECT_FALSE(order.EmptyFrameMark());
  // The mode stood at 0x40, so the 0x10 read below is the starting mode that Reset brings back.
  order.Reset();
  EXPECT_EQ(order.Direction(), 1);
  EXPECT_EQ(order.LastMode(), 0x10);
  EXPECT_EQ(order.LastFrameTime(), 0u);
}

// Durations are whole milliseconds, rounded down, and rates are pictures per second times
// 1,000,000. The duration is 1,000,000,000 / rate: 29970000 gives 33.37, so 33. A JPEG rate of 0
// has no quotient and gives 1000.
TEST(PictureDurations, FollowTheFramesRateOrTheForcedOne) {
  EXPECT_EQ(QmxJpegPictureDuration(0), 1000u);
  EXPECT_EQ(QmxJpegPictureDuration(29970000), 33u);
  EXPECT_EQ(QmxJpegPictureDuration(25000000), 40u);
  EXPECT_EQ(QmxJpegPictureDuration(1), 1000000000u);
  struct Case {
    DWORD rate;
    // In tenths of a picture per second, with 0 leaving the frame's own rate in charge. The
    // duration is then 10000 / forced, rounded down: 9 gives 1111 and 250 gives 40. The forced
    // rate wins over the frame's: with 150 the result is 66, although a frame rate of 1 alone
    // would give 1,000,000,000.
    ULONG forced;
    DWORD duration;
  } cases[] = {
      {29970000, 0, 33}, {25000000, 0, 40}, {7500000, 0, 133}, {1000000000, 0, 1},
      {29970000, 300, 33}, {29970000, 299, 33}, {29970000, 1, 10000}, {29970000, 9, 1111},
      {29970000, 10, 1000}, {29970000, 250, 40}, {1, 150, 66},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QmxCorePictureDuration(c.rate, c.forced), c.duration) << c.rate << " forced " << c.forced;
  }
}

}  // namespace
