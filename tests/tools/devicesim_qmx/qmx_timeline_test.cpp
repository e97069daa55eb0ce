// The QMX recorder's timeline and session engine alone: picture times, where times land, and
// what each command and each stream request does to a session.
#include <gtest/gtest.h>

#include "qmx_timeline.h"

namespace {

using devicesim::QmxAnswer;
using devicesim::QmxCommand;
using devicesim::QmxPlayMode;
using devicesim::QmxSession;
using devicesim::QmxTime;
using devicesim::QmxTimeline;

constexpr uint32_t kStart = 1272715200;  // 2010/05/01 12:00:00

TEST(QmxTimeline, PictureTimesAndNumbersWithinTheirSecond) {
  // Start, length in seconds, pictures a second and pictures a frame: 600 * 30 / 4 = 4500 frames.
  const QmxTimeline timeline(kStart, 600, 30, 4);
  EXPECT_EQ(timeline.Frames(), 4500);
  // Frame 7 starts at picture 7 * 4 = 28 and runs over the turn of the second, where the number
  // starts again at 0.
  const std::vector<devicesim::QmxPictureTime> frame7 = timeline.PicturesOf(7);  // pictures 28 to 31
  ASSERT_EQ(frame7.size(), 4u);
  EXPECT_EQ(frame7[0].seconds, kStart);
  EXPECT_EQ(frame7[0].number, 28);
  EXPECT_EQ(frame7[1].number, 29);
  EXPECT_EQ(frame7[2].seconds, kStart + 1);
  EXPECT_EQ(frame7[2].number, 0);
  EXPECT_EQ(frame7[3].number, 1);
  // 29.97 a second: picture 59 is the 30th of second 1, picture 60 the first of second 2.
  const QmxTimeline ntsc(kStart, 10, 29.97, 1);
  EXPECT_EQ(ntsc.Picture(29).seconds, kStart);
  EXPECT_EQ(ntsc.Picture(59).seconds, kStart + 1);
  EXPECT_EQ(ntsc.Picture(59).number, 29);
  EXPECT_EQ(ntsc.Picture(60).seconds, kStart + 2);
  EXPECT_EQ(ntsc.Picture(60).number, 0);
}

TEST(QmxTimeline, TimesLandOnFrames) {
  const QmxTimeline timeline(kStart, 600, 30, 4);
  struct Case {
    const char* what;
    // Worked out while the table is built, so the loop has nothing left to do but compare.
    int64_t frame;
    int64_t expected;
  };
  // A time between two pictures goes to the later one: 0.51 * 30 = 15.3 gives picture 16, and 16 /
  // 4 is frame 4, where 0.50 gives picture 15 in frame 3. Times outside the recording are held to
  // its first or last frame. FrameAtOrBefore takes the whole second, so it lands on that second's
  // last picture.
  const Case cases[] = {
      {"12:00:01.00 is picture 30", timeline.FrameAtOrAfter(kStart + 1, 0), 7},
      {"12:00:00.50 is picture 15", timeline.FrameAtOrAfter(kStart, 50), 3},
      {"12:00:00.51 is picture 16", timeline.FrameAtOrAfter(kStart, 51), 4},
      {"before the recording", timeline.FrameAtOrAfter(kStart - 100, 0), 0},
      {"after the recording", timeline.FrameAtOrAfter(kStart + 5000, 0), 4499},
      {"picture 2 of 12:00:01 is picture 32", timeline.FrameOfPicture(kStart + 1, 2), 8},
      {"the last picture of 12:00:00 is picture 29", timeline.FrameAtOrBefore(kStart), 7},
      {"the last picture of 12:00:10 is picture 329", timeline.FrameAtOrBefore(kStart + 10), 82},
  };
  for (const Case& c : cases) EXPECT_EQ(c.frame, c.expected) << c.what;
}

TEST(QmxSessionEngine, CommandsMoveTheSession) {
  const QmxTimeline timeline(kStart, 600, 30, 4);
  const QmxTime none;
  const QmxTime at1s{true, kStart + 1, 0};
  const QmxTime picture2{true, kStart + 1, 2};
  const QmxTime at10s{true, kStart + 10, 0};
  struct Case {
    const char* what;
    QmxCommand command;
    QmxTime time;
    // The speed handed in with the command. Fast forward and fast reverse take it over; the other
    // cases pass 4 and must still end at the playSpeed of 1.
    int speed;
    // A refused command must leave mode, direction, speed and cursor as they were.
    bool accepted;
    QmxPlayMode mode;
    int direction;
    int playSpeed;
    int64_t cursor;
  };
  // Every case starts from a session playing forward at frame 100.
  const Case cases[] = {
      {"live start", QmxCommand::kLiveStart, none, 4, true, QmxPlayMode::kLive, 1, 1, 100},
      {"live stop", QmxCommand::kLiveStop, none, 4, true, QmxPlayMode::kStopped, 1, 1, 100},
      {"play from a time", QmxCommand::kPlayFromTime, at1s, 4, true, QmxPlayMode::kPlaying, 1, 1, 7},
      {"play from no time", QmxCommand::kPlayFromTime, none, 4, false, QmxPlayMode::kPlaying, 1, 1, 100},
      {"play", QmxCommand::kPlay, none, 4, true, QmxPlayMode::kPlaying, 1, 1, 100},
      {"reverse", QmxCommand::kReverse, at1s, 4, true, QmxPlayMode::kPlaying, -1, 1, 100},
      {"fast forward", QmxCommand::kFastForward, at1s, 8, true, QmxPlayMode::kPlaying, 1, 8, 100},
      {"fast reverse", QmxCommand::kFastReverse, at1s, 16, true, QmxPlayMode::kPlaying, -1, 16, 100},
      {"play stop", QmxCommand::kPlayStop, none, 4, true, QmxPlayMode::kStopped, 1, 1, 100},
      {"step forward from picture 32", QmxCommand::kStepForward, picture2, 4, true, QmxPlayMode::kPaused, 1, 1, 9},
      {"step backward from picture 32", QmxCommand::kStepBackward, picture2, 4, true, QmxPlayMode::kPaused, 1, 1, 7},
      {"step forward without a time", QmxCommand::kStepForward, none, 4, true, QmxPlayMode::kPaused, 1, 1, 101},
      {"step forward by time", QmxCommand::kStepForwardByTime, at10s, 4, true, QmxPlayMode::kPaused, 1, 1, 75},
      {"step backward by time", QmxCommand::kStepBackwardByTime, at10s, 4, true, QmxPlayMode::kPaused, 1, 1, 82},
  };
  for (const Case& c : cases) {
    // Direction and speed keep their defaults of 1, which the expected columns count on.
    QmxSession session;
    session.mode = QmxPlayMode::kPlaying;
    session.cursor = 100;
    EXPECT_EQ(devicesim::ApplyQmxCommand(c.command, c.time, c.speed, timeline, &session), c.accepted) << c.what;
    EXPECT_EQ(session.mode, c.mode) << c.what;
    EXPECT_EQ(session.direction, c.direction) << c.what;
    EXPECT_EQ(session.speed, c.playSpeed) << c.what;
    EXPECT_EQ(session.cursor, c.cursor) << c.what;
  }
}

// The frames and flags a session gets, request by request, until it runs out.
std::vector<std::pair<int64_t, int>> Answers(QmxSession session, bool liveStream, int count) {
  // The session comes in by value, so the walk moves a copy and the caller can use the same
  // starting point again.
  const QmxTimeline timeline(kStart, 600, 30, 4);
  std::vector<std::pair<int64_t, int>> answers;
  for (int i = 0; i < count; ++i) {
    const QmxAnswer answer = devicesim::NextQmxAnswer(liveStream, timeline, 1, &session);
    if (answer.kind == QmxAnswer::Kind::kNone) {
      // Frame numbers start at 0, so -1 cannot be mistaken for one.
      answers.emplace_back(-1, 0);
    } else {
      answers.emplace_back(answer.frame, answer.flags);
    }
  }
  return answers;
}

TEST(QmxSessionEngine, StreamRequestsWalkTheTimeline) {
  using Answer = std::vector<std::pair<int64_t, int>>;
  QmxSession forward;
  forward.mode = QmxPlayMode::kPlaying;
  forward.cursor = 4498;
  // The last frame adds 0x80 to its flags, 0x10 becoming 0x90. The request after it gets nothing,
  // and the walk does not start over.
  EXPECT_EQ(Answers(forward, false, 3), (Answer{{4498, 0x10}, {4499, 0x90}, {-1, 0}}));
  QmxSession reverse = forward;
  reverse.direction = -1;
  reverse.cursor = 1;
  // Going backward, frame 0 is the boundary: 0x20 becomes 0xA0.
  EXPECT_EQ(Answers(reverse, false, 3), (Answer{{1, 0x20}, {0, 0xA0}, {-1, 0}}));
  QmxSession fast = forward;
  fast.cursor = 10;
  fast.speed = 8;  // two groups of 4 per frame shown, one picture shown
  EXPECT_EQ(Answers(fast, false, 2), (Answer{{10, 0x31}, {12, 0x31}}));
  QmxSession fastReverse = reverse;
  fastReverse.cursor = 10;
  // 2 / 4 rounds down to 0, which would serve frame 10 for ever without this lower limit.
  fastReverse.speed = 2;  // at least one group a frame
  EXPECT_EQ(Answers(fastReverse, false, 2), (Answer{{10, 0x41}, {9, 0x41}}));
  QmxSession paused = forward;
  paused.mode = QmxPlayMode::kPaused;
  paused.cursor = 5;
  EXPECT_EQ(Answers(paused, false, 2), (Answer{{5, 0x50}, {5, 0x50}}));
  EXPECT_EQ(Answers(forward, true, 1), (Answer{{-1, 0}})) << "no live frames while playing";
  QmxSession live;
  live.mode = QmxPlayMode::kLive;
  // Live frames are numbered from 0 and carry no boundary bit on the first.
  EXPECT_EQ(Answers(live, true, 2), (Answer{{0, 0x10}, {1, 0x10}}));
  EXPECT_EQ(Answers(live, false, 1), (Answer{{-1, 0}})) << "no recorded frames while live";
  QmxSession stopped = forward;
  stopped.mode = QmxPlayMode::kStopped;
  EXPECT_EQ(Answers(stopped, false, 1), (Answer{{-1, 0}}));
}

TEST(QmxSessionEngine, PlayModeNumbers) {
  // One session is changed step by step, so each check builds on the lines before it. Direction
  // chooses between 1 and 2, and a speed above 1 turns these into 3 and 4. Paused gives 5 even
  // though the speed is still 4.
  QmxSession session;
  EXPECT_EQ(devicesim::QmxPlayModeNumber(session), 0);
  session.mode = QmxPlayMode::kPlaying;
  EXPECT_EQ(devicesim::QmxPlayModeNumber(session), 1);
  session.direction = -1;
  EXPECT_EQ(devicesim::QmxPlayModeNumber(session), 2);
  session.speed = 4;
  EXPECT_EQ(devicesim::QmxPlayModeNumber(session), 4);
  session.direction = 1;
  EXPECT_EQ(devicesim::QmxPlayModeNumber(session), 3);
  session.mode = QmxPlayMode::kPaused;
  EXPECT_EQ(devicesim::QmxPlayModeNumber(session), 5);
}

}  // namespace
