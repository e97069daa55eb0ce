// The play state of the QMX decoder's intake: the direction of play that the frames' play
// modes give, the ordering guard that drops frames which do not move on in that direction
// while pictures are still queued, and the test that keeps pictures at or behind the one on
// show out of the queue after the direction or the speed changed. A plain engine under the
// decoder's lock; the filter only feeds it frames and the worker's current picture.
#pragma once

#include <windows.h>

// The time (recorder seconds) and number of a picture, as its frame entry gives them.
struct QmxPictureRecord {
  DWORD time;
  LONG number;
};

// Forward (direction other than -1): a later time, or the same time and a greater number;
// reverse: an earlier time, or the same time and a smaller number. Otherwise true only while
// no picture is on show (current time 0).
bool IsBeyondCurrentPicture(LONG direction, const QmxPictureRecord& record, const QmxPictureRecord& current);

// Where the queueing of a frame's pictures starts and how far it moves per picture.
struct QmxPictureVisit {
  int first;
  int step;      // +stride forward, -stride in reverse
  int oneByOne;  // +1 or -1: the move past an entry without a picture
};

class CQmxPlayOrder {
 public:
  LONG Direction() const { return m_direction; }
  BYTE LastMode() const { return m_lastMode; }
  DWORD LastFrameTime() const { return m_lastFrame.time; }
  bool DirectionChanged() const { return m_directionChanged; }
  bool EmptyFrameMark() const { return m_emptyFrameMark; }

  // A frame without pictures: marks it for the next Step and notes its play mode.
  void NoteEmptyFrame(BYTE flags);
  void ClearEmptyFrameMark() { m_emptyFrameMark = false; }
  // The ordering guard: false when the frame is to be dropped. A change of direction, or of
  // play mode after anything but a single step, forgets the last frame's first picture; while
  // it is known and pictures are queued, a frame whose first picture (entry 0) is not later in
  // the play direction goes: an earlier second (signed 32-bit difference), or the same second
  // and a picture number not beyond the last one. Times are whole seconds and a 29.97/s
  // recording starts about seven groups in each, so the number tells a later group of the
  // same second from a repeat; numbers are 8 bits that wrap (the low bits of the recording's
  // picture index), so they compare by their difference modulo 256, which holds for up to
  // 127 pictures a second. An admitted frame's first picture is remembered.
  bool Admit(BYTE flags, const QmxPictureRecord& entryZero, bool picturesQueued);
  // The direction update of a frame of `count` pictures (after decoding): the frame's play
  // mode turns play forward or back (a single step keeps the direction), marks a change of
  // direction or speed, and becomes the last play mode.
  QmxPictureVisit Update(BYTE flags, int count, int stride);
  // A picture of a frame with a picture rate: true when it may be queued. While a change is
  // marked only a picture beyond the current one passes, and the first that does ends the mark.
  bool AcceptAfterChange(const QmxPictureRecord& record, const QmxPictureRecord& current);
  // The step methods' turn of direction: the next pictures must be beyond the current one.
  void Turn(LONG direction);
  // The state after Stop and at construction.
  void Reset();

 private:
  LONG m_direction = 1;
  BYTE m_lastMode = 0x10;
  QmxPictureRecord m_lastFrame{0, 0};  // entry 0 of the last admitted frame; time 0: none
  bool m_directionChanged = false;
  bool m_emptyFrameMark = false;
};
