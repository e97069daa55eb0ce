// The QMX recorder's recorded timeline and what its commands do to a session's cursor on
// it. No HTTP here: the routes hand in the command and its time, the stream asks for the
// next answer.
#pragma once

#include <cstdint>
#include <vector>

#include "devicesim/qmx_recorder.h"

namespace devicesim {

// A picture's time as frames carry it: whole seconds and the picture's number within its
// second (0 for the first picture of a second).
struct QmxPictureTime {
  uint32_t seconds = 0;
  uint8_t number = 0;
};

// Pictures at a steady pace from `start` for `seconds` seconds, in frames of `perFrame`.
class QmxTimeline {
 public:
  QmxTimeline(uint32_t start, uint32_t seconds, double picturesPerSecond, int perFrame);

  int64_t Frames() const { return frames_; }
  int PicturesPerFrame() const { return perFrame_; }
  QmxPictureTime Picture(int64_t picture) const;
  std::vector<QmxPictureTime> PicturesOf(int64_t frame) const;
  // The frame holding the first picture at or after the time (hundredths of a second).
  int64_t FrameAtOrAfter(uint32_t seconds, uint16_t hundredths) const;
  // The frame holding picture `number` of second `seconds`.
  int64_t FrameOfPicture(uint32_t seconds, uint8_t number) const;
  // The frame holding the last picture of second `seconds` or earlier.
  int64_t FrameAtOrBefore(uint32_t seconds) const;
  int64_t Clamp(int64_t frame) const;

 private:
  int64_t FirstPictureOfSecond(int64_t offsetSeconds) const;
  int64_t FrameOfPictureIndex(int64_t picture) const { return Clamp(picture / perFrame_); }

  uint32_t start_;
  int64_t milliPicturesPerSecond_;
  int perFrame_;
  int64_t frames_;
};

// The requests that move a session.
enum class QmxCommand {
  kLiveStart,
  kLiveStop,
  kPlayFromTime,
  kPlay,
  kForward,
  kReverse,
  kFastForward,
  kFastReverse,
  kPlayStop,
  kStepForward,
  kStepBackward,
  kStepForwardByTime,
  kStepBackwardByTime,
};

// A TIMEF value: seconds and its two-digit fraction.
struct QmxTime {
  bool given = false;
  uint32_t seconds = 0;
  uint16_t fraction = 0;
};

// Applies a command to the session: false, with the session untouched, for one the recorder
// refuses (a play from a time without a time).
bool ApplyQmxCommand(QmxCommand command, const QmxTime& time, int fastSpeed, const QmxTimeline& timeline,
                     QmxSession* session);

// What a stream request gets now: a live frame, a recorded frame with its flags, or nothing
// (204); the session's cursor moves on for playing sessions.
struct QmxAnswer {
  enum class Kind { kNone, kLive, kRecorded } kind = Kind::kNone;
  int64_t frame = 0;  // recorded frame, or the live frame count
  uint8_t flags = 0;
};
QmxAnswer NextQmxAnswer(bool liveStream, const QmxTimeline& timeline, uint8_t fastSkipFactor, QmxSession* session);

// The PLAY_MODE number of the status answer: 0 stopped (also idle and live), 1 play,
// 2 backward, 3 fast forward, 4 rewind, 5 pause.
int QmxPlayModeNumber(const QmxSession& session);

}  // namespace devicesim
