#include "qmx_timeline.h"

#include <algorithm>
#include <cmath>

#include "qmx_frames/qmx_frame_writer.h"

namespace devicesim {

QmxTimeline::QmxTimeline(uint32_t start, uint32_t seconds, double picturesPerSecond, int perFrame)
    : start_(start),
      milliPicturesPerSecond_(std::max<int64_t>(1, std::llround(picturesPerSecond * 1000))),
      perFrame_(std::max(1, perFrame)),
      frames_(int64_t{seconds} * milliPicturesPerSecond_ / 1000 / perFrame_) {}

int64_t QmxTimeline::FirstPictureOfSecond(int64_t offsetSeconds) const {
  return (offsetSeconds * milliPicturesPerSecond_ + 999) / 1000;
}

QmxPictureTime QmxTimeline::Picture(int64_t picture) const {
  const int64_t offset = picture * 1000 / milliPicturesPerSecond_;
  return {static_cast<uint32_t>(start_ + offset), static_cast<uint8_t>(picture - FirstPictureOfSecond(offset))};
}

std::vector<QmxPictureTime> QmxTimeline::PicturesOf(int64_t frame) const {
  std::vector<QmxPictureTime> pictures;
  for (int i = 0; i < perFrame_; ++i) pictures.push_back(Picture(frame * perFrame_ + i));
  return pictures;
}

int64_t QmxTimeline::FrameAtOrAfter(uint32_t seconds, uint16_t hundredths) const {
  if (seconds < start_) return 0;
  const int64_t offset = int64_t{seconds - start_} * 100 + hundredths;
  return FrameOfPictureIndex((offset * milliPicturesPerSecond_ + 99999) / 100000);
}

int64_t QmxTimeline::FrameOfPicture(uint32_t seconds, uint8_t number) const {
  if (seconds < start_) return 0;
  return FrameOfPictureIndex(FirstPictureOfSecond(seconds - start_) + number);
}

int64_t QmxTimeline::FrameAtOrBefore(uint32_t seconds) const {
  if (seconds < start_) return 0;
  return FrameOfPictureIndex(FirstPictureOfSecond(int64_t{seconds - start_} + 1) - 1);
}

int64_t QmxTimeline::Clamp(int64_t frame) const { return std::clamp<int64_t>(frame, 0, std::max<int64_t>(0, frames_ - 1)); }

namespace {

void Run(QmxSession* session, int direction, int speed) {
  session->mode = QmxPlayMode::kPlaying;
  session->direction = direction;
  session->speed = speed;
}

// A step lands on a frame and holds there; the next stream request gets it.
void StepTo(QmxSession* session, int64_t frame) {
  session->mode = QmxPlayMode::kPaused;
  session->cursor = frame;
}

}  // namespace

bool ApplyQmxCommand(QmxCommand command, const QmxTime& time, int fastSpeed, const QmxTimeline& timeline,
                     QmxSession* session) {
  const int64_t cursor = timeline.Clamp(session->cursor);
  switch (command) {
    case QmxCommand::kLiveStart:
      session->mode = QmxPlayMode::kLive;
      break;
    case QmxCommand::kLiveStop:
    case QmxCommand::kPlayStop:
      session->mode = QmxPlayMode::kStopped;
      break;
    case QmxCommand::kPlayFromTime:
      if (!time.given) return false;
      // The fraction of a play time counts hundredths.
      session->cursor = timeline.FrameAtOrAfter(time.seconds, time.fraction);
      Run(session, 1, 1);
      break;
    case QmxCommand::kPlay:
      session->cursor = cursor;
      Run(session, 1, 1);
      break;
    case QmxCommand::kForward:
    case QmxCommand::kReverse:
      // The time a direction request carries is the receiver's last play time or now; the
      // recorder turns where it stands.
      session->cursor = cursor;
      Run(session, command == QmxCommand::kForward ? 1 : -1, 1);
      break;
    case QmxCommand::kFastForward:
    case QmxCommand::kFastReverse:
      session->cursor = cursor;
      Run(session, command == QmxCommand::kFastForward ? 1 : -1, std::max(2, fastSpeed));
      break;
    case QmxCommand::kStepForward:
    case QmxCommand::kStepBackward: {
      // A step names the picture shown last: its second and, as the fraction, its number.
      const int64_t from = time.given ? timeline.FrameOfPicture(time.seconds, static_cast<uint8_t>(time.fraction)) : cursor;
      StepTo(session, timeline.Clamp(from + (command == QmxCommand::kStepForward ? 1 : -1)));
      break;
    }
    case QmxCommand::kStepForwardByTime:
      if (!time.given) return false;
      StepTo(session, timeline.FrameAtOrAfter(time.seconds, 0));
      break;
    case QmxCommand::kStepBackwardByTime:
      if (!time.given) return false;
      StepTo(session, timeline.FrameAtOrBefore(time.seconds));
      break;
  }
  return true;
}

QmxAnswer NextQmxAnswer(bool liveStream, const QmxTimeline& timeline, uint8_t fastSkipFactor, QmxSession* session) {
  QmxAnswer answer;
  const bool live = session->mode == QmxPlayMode::kLive;
  if (liveStream != live) return answer;
  if (live) {
    answer.kind = QmxAnswer::Kind::kLive;
    answer.frame = static_cast<int64_t>(session->liveFrames++);
    answer.flags = qmxframes::kModeForward;
    return answer;
  }
  const int64_t last = timeline.Frames() - 1;
  if (session->cursor < 0 || session->cursor > last) return answer;  // ran out of the recording
  answer.frame = session->cursor;
  if (session->mode == QmxPlayMode::kPaused) {
    answer.kind = QmxAnswer::Kind::kRecorded;
    answer.flags = qmxframes::kModeStep;
    return answer;
  }
  if (session->mode != QmxPlayMode::kPlaying) return answer;
  answer.kind = QmxAnswer::Kind::kRecorded;
  const bool forward = session->direction > 0;
  const bool fast = session->speed != 1;
  const uint8_t mode = forward ? (fast ? qmxframes::kModeFastForward : qmxframes::kModeForward)
                               : (fast ? qmxframes::kModeFastReverse : qmxframes::kModeReverse);
  const bool boundary = forward ? answer.frame == last : answer.frame == 0;
  answer.flags = qmxframes::FlagsByte(mode, boundary, fast ? fastSkipFactor : 0);
  // Fast play passes `speed` pictures per frame shown, at least one frame.
  const int64_t frames = fast ? std::max<int64_t>(1, session->speed / timeline.PicturesPerFrame()) : 1;
  session->cursor += session->direction * frames;
  return answer;
}

int QmxPlayModeNumber(const QmxSession& session) {
  if (session.mode == QmxPlayMode::kPaused) return 5;
  if (session.mode != QmxPlayMode::kPlaying) return 0;
  if (session.direction > 0) return session.speed == 1 ? 1 : 3;
  return session.speed == 1 ? 2 : 4;
}

}  // namespace devicesim
