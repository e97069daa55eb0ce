/*
 * Maps times, frame numbers and picture counts to one place in the open recording. Seeks, frame
 * positions and walks all end in Follow, which derives the record, the index in the record and the
 * picture number from the frame. The range tests then only compare that number with the range's
 * two ends. The range setters change the file's range first and seek afterwards, because the
 * picture number depends on the range.
 */
#include "qmx/wzf_reader/wzf_position.h"

namespace {

bool IsZeroTime(const CFrameTime& t) { return t.Seconds() == 0 && t.Milliseconds() == 0; }

}  // namespace

void CWzfPosition::Reset() {
  m_currentFrame = 0;
  m_currentRecord = -1;
  m_currentFrameInRecord = -1;
  m_pictureNumber = 0;
}

// Needs an open file; the callers check. The range's end is tested before its start, so the last
// picture wins when both lie in one group. Frames outside the table are caught by these two tests,
// so FirstPictureOfFrame is asked only about frames strictly between the two ends.
LONG CWzfPosition::PictureNumberOn(LONG frame) const {
  const CWZfFile* file = File();
  const LONG first = file->RangeFirstPicture();
  const LONG last = file->RangeLastPicture();
  if (frame >= file->Picture(last).frame) return last;
  if (frame <= file->Picture(first).frame) return first;
  return file->FirstPictureOfFrame(frame);
}

void CWzfPosition::Follow() {
  const CWZfFile* file = File();
  if (file == nullptr) return;
  // A walk can stop at -1 or at the frame count, where the table has no entry; the record of the
  // earlier frame is then kept.
  if (m_currentFrame >= 0 && m_currentFrame < file->FrameCount()) {
    const WzfFrameInfo frame = file->Frame(m_currentFrame);
    m_currentRecord = static_cast<LONG>(frame.record);
    m_currentFrameInRecord = static_cast<LONG>(frame.frameInRecord);
  }
  m_pictureNumber = PictureNumberOn(m_currentFrame);
}

void CWzfPosition::PlaceOn(LONG frame) {
  m_currentFrame = frame;
  Follow();
}

// The current frame does not move: the picture number is worked out from it again, not from the
// restored record.
void CWzfPosition::Restore(LONG record, LONG frameInRecord) {
  m_currentRecord = record;
  m_currentFrameInRecord = frameInRecord;
  if (File() != nullptr) m_pictureNumber = PictureNumberOn(m_currentFrame);
}

int CWzfPosition::SeekToTime(const CFrameTime& t) {
  const CWZfFile* file = File();
  if (file == nullptr) return 0;
  const CFrameTime start = file->GetStartTime();
  const CFrameTime end = file->GetEndTime();
  CFrameTime target = IsZeroTime(t) ? start : t;
  if (target < start) target = start;
  if (target > end) target = end;
  // The last picture of the target's second: the table is searched from its end.
  const LONGLONG seconds = target.Seconds();
  // With pictures at 5.0, 5.4 and 5.8 s, a target of 5.1 s finds the one at 5.8 s.
  const LONG found = file->LastPictureWhere(
      [seconds](const WzfPictureInfo& picture) { return static_cast<LONGLONG>(picture.seconds) <= seconds; },
      [seconds](DWORD low, DWORD) { return static_cast<LONGLONG>(low) <= seconds; });
  if (found >= 0) PlaceOn(file->Picture(found).frame);
  return 1;
}

int CWzfPosition::SetFrame(LONG k) {
  const CWZfFile* file = File();
  if (file == nullptr || k < file->FirstValidFrame() || k >= file->FrameBound()) return 0;
  PlaceOn(k);
  return 1;
}

int CWzfPosition::AdvancePictures(LONG n) {
  const CWZfFile* file = File();
  if (file == nullptr) return 0;
  const LONG before = m_currentFrame;
  int result = 1;
  if (n > 0) {
    const LONG bound = file->FrameBound();
    while (n > 0) {
      ++m_currentFrame;
      if (m_currentFrame >= bound) {
        // With a bound of 10, a walk from frame 9 stops on 10, and one that runs out from frame 6
        // stops on 9.
        m_currentFrame = before == bound - 1 ? bound : bound - 1;
        result = 0;
        break;
      }
      // The group stepped onto is counted, not the one left: for n = 3 and next groups of 2
      // pictures each, n goes to 1, then -1, and the walk ends two frames on.
      if (m_currentFrame >= 0) n -= file->Frame(m_currentFrame).pictureCount;
    }
  } else if (n < 0) {
    const LONG first = file->FirstValidFrame();
    while (n < 0) {
      --m_currentFrame;
      if (m_currentFrame < first) {
        m_currentFrame = before == first ? first - 1 : first;
        result = 0;
        break;
      }
      if (m_currentFrame < file->FrameCount()) n += file->Frame(m_currentFrame).pictureCount;
    }
  }
  Follow();
  return result;
}

int CWzfPosition::SetRangeStart(const CFrameTime& t) {
  CWZfFile* file = File();
  if (file == nullptr) return 0;
  if (t.Seconds() != 0 && t > file->GetEndTime()) return 0;
  // Milliseconds count here: with pictures at 5.0, 5.4 and 5.8 s, t = 5.5 s starts the range at
  // 5.4 s.
  const LONG found = file->LastPictureWhere(
      [&t](const WzfPictureInfo& picture) { return !(CFrameTime(picture.seconds, picture.milliseconds) > t); },
      [&t](DWORD low, DWORD) { return static_cast<LONGLONG>(low) <= t.Seconds(); });
  if (found >= 0) file->SetRangeStart(found);
  return SeekToTime(t);
}

int CWzfPosition::SetRangeEnd(const CFrameTime& t) {
  CWZfFile* file = File();
  if (file == nullptr) return 0;
  if (t.Seconds() < 0 || t < file->GetStartTime()) return 0;
  const LONG found = file->FirstPictureWhere(
      [&t](const WzfPictureInfo& picture) { return CFrameTime(picture.seconds, picture.milliseconds) > t; },
      [&t](DWORD, DWORD high) { return static_cast<LONGLONG>(high) >= t.Seconds(); });
  // When no picture is later than t, the range's end stays as it was.
  if (found >= 0) file->SetRangeEnd(found);
  return SeekToTime(CFrameTime(0, 0));
}

CFrameTime CWzfPosition::RangeStartTime() const {
  const CWZfFile* file = File();
  return file == nullptr ? CFrameTime(0, 0) : file->GetPictureTime(file->RangeFirstPicture());
}

CFrameTime CWzfPosition::RangeEndTime() const {
  const CWZfFile* file = File();
  return file == nullptr ? CFrameTime(0, 0) : file->GetPictureTime(file->RangeLastPicture());
}

BOOL CWzfPosition::IsAtRangeStart() const {
  const CWZfFile* file = File();
  return file != nullptr && m_pictureNumber == file->RangeFirstPicture();
}

// Equality is enough, since PictureNumberOn gives a frame past the range the range's last picture.
BOOL CWzfPosition::IsAtRangeEnd() const {
  const CWZfFile* file = File();
  return file != nullptr && m_pictureNumber == file->RangeLastPicture();
}
