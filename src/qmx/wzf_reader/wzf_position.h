// CWzfPosition: where the WZF reader stands in an open recording and how times map to that
// place. The position is a frame of the frame table (the next group to build), with its record
// and index in the record, and a picture number that the range tests compare with the range's
// first and last picture.
//
// The picture number follows the frame positioned on, however it got there (a seek, a frame
// position, the walk after a built frame, a step): on the group that holds the range's last
// picture, or past it, it is the range's last picture; on the group that holds the range's
// first picture, or before it, the range's first picture (a range inside one group takes its
// last); in between, the picture-table index of the group's first picture, the number forward
// play from the file's first group counts there. So after any jump, play or step the reader is
// "at the range end" exactly when forward play has nothing beyond the group it stands on, and
// "at the range start" when reverse play has nothing before it.
//
// A plain engine: no lock (the reading thread holds its own around every call).
#pragma once

#include "qmx/wzf_reader/wzf_file.h"

class CWzfPosition {
 public:
  void Attach(CWZfFile* file) { m_file = file; }
  CWZfFile* File() const { return m_file != nullptr && m_file->IsOpen() ? m_file : nullptr; }

  // Current frame 0, record and index in record -1, picture number 0.
  void Reset();

  // To the group of the last picture whose second is not after t's (milliseconds are not
  // compared), t clamped to the file's first and last picture seconds; time zero means the
  // file's start. 1, or 0 without a file.
  int SeekToTime(const CFrameTime& t);
  // 1, or 0 without a file or for k outside [first valid frame, frame bound).
  int SetFrame(LONG k);
  // Walks |n| pictures forward (n > 0) or backward, a group at a time. 0 when the walk ran out
  // of the readable frames: past the end it stays one past the last frame if it started on the
  // last frame, else it stops on the last frame (the mirror before the first valid frame).
  int AdvancePictures(LONG n);

  // The range's first picture becomes the last picture not later than t (its frame the first
  // valid frame), then a seek to t. 0 without a file or for t after the file's end.
  int SetRangeStart(const CFrameTime& t);
  // The range's last picture becomes the first picture later than t (its frame, and every
  // later one, is no longer read), then a seek to the file's start. 0 without a file or for t
  // before the file's start.
  int SetRangeEnd(const CFrameTime& t);
  // Times of the range's first and last picture; time zero without a file.
  CFrameTime RangeStartTime() const;
  CFrameTime RangeEndTime() const;
  BOOL IsAtRangeStart() const;
  BOOL IsAtRangeEnd() const;

  LONG CurrentFrame() const { return m_currentFrame; }
  LONG CurrentRecord() const { return m_currentRecord; }
  LONG CurrentFrameInRecord() const { return m_currentFrameInRecord; }
  LONG PictureNumber() const { return m_pictureNumber; }
  // The frame builder's moves: the frame it falls back to at the end of the data, and the
  // record of the frame built last that a resumed play or a step starts from.
  void PlaceOn(LONG frame);
  void Restore(LONG record, LONG frameInRecord);

 private:
  // The record and picture number of the current frame (the record kept for a frame outside
  // the table).
  void Follow();
  LONG PictureNumberOn(LONG frame) const;

  CWZfFile* m_file = nullptr;
  LONG m_currentFrame = 0;
  LONG m_currentRecord = -1;
  LONG m_currentFrameInRecord = -1;
  LONG m_pictureNumber = 0;
};
