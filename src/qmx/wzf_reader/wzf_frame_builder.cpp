#include "qmx/wzf_reader/wzf_frame_builder.h"

#include <new>

#include "qmx/frame/qmx_frame_writer.h"

namespace {

constexpr DWORD kNotDueSleepMs = 10;

// The signed speed truncated toward zero (0 counts as 1), in the direction of the argument.
LONG IntegerSpeed(double signedSpeed, double speedArgument) {
  LONG truncated = signedSpeed > -1e6 && signedSpeed < 1e6 ? static_cast<LONG>(signedSpeed) : 1;
  if (truncated == 0) truncated = 1;
  const LONG magnitude = truncated < 0 ? -truncated : truncated;
  return speedArgument > 0 ? magnitude : -magnitude;
}

// Milliseconds until the next group is due: its pictures' time at the record's rate, or the
// time of one picture when the walk skips groups.
LONGLONG PictureTime(LONG pictures, DWORD rate) {
  if (rate == 0) return LONGLONG{kWzfUnratedPictureMs} * pictures;
  return LONGLONG{pictures} * 1000000000LL / rate;
}

}  // namespace

void CWzfFrameBuilder::Remember(const CWZfFile& file, LONG firstPicture, double speedArgument, BYTE daylight) {
  const WzfPictureInfo first = file.Picture(firstPicture);
  LONG next = firstPicture + (speedArgument > 0 ? 1 : -1);
  if (next < 0) next = 0;
  if (next >= file.PictureCount()) next = file.PictureCount() - 1;
  const WzfPictureInfo following = file.Picture(next);
  m_cache.pictureRate = file.Record(0).pictureRate;
  m_cache.firstSeconds = first.seconds;
  m_cache.firstDaylight = daylight;
  m_cache.firstMilliseconds = first.milliseconds;
  m_cache.nextSeconds = following.seconds;
  m_cache.nextDaylight = daylight;
  m_cache.nextMilliseconds = following.milliseconds;
}

bool CWzfFrameBuilder::BuildOne(bool singleStep, double speedArgument, double signedSpeed, LONG integerSpeed,
                                CQueueManage* queue, int* pictures, DWORD* rate) {
  CWZfFile* file = m_position.File();
  const LONG k = m_position.CurrentFrame();
  if (file == nullptr || k < 0 || k >= file->FrameCount()) return false;
  const WzfFrameInfo frame = file->Frame(k);
  const int count = frame.pictureCount;
  const DWORD headerArea = QmxFrameHeaderAreaBytes(count);
  if (file->ReadFrame(k, headerArea) != 0) return false;
  const WzfRecord& record = file->Record(frame.record);
  // The frame's record (not the one a resumed play restored) gives its rate, daylight byte and
  // boundary: a frame just past a record change carries its own record's values.
  const BYTE daylight = static_cast<BYTE>(record.daylight >> 7);
  // The frame's pictures lie together in the table, which is in frame order.
  QmxPictureEntry entries[8] = {};
  LONG entryZeroPicture = -1;
  WzfPictureInfo listed[8];
  const int listedCount = file->FramePictures(k, listed);
  for (int p = 0; p < listedCount; ++p) {
    const LONG i = file->FirstPictureOfFrame(k) + p;
    entries[listed[p].pictureInFrame] = {listed[p].seconds, static_cast<BYTE>(i), daylight, 1};
    if (listed[p].pictureInFrame == 0) entryZeroPicture = i;
  }
  const bool reverse = !(speedArgument > 0);
  const bool boundary = reverse ? frame.record == 0 && frame.frameInRecord == 0
                                : frame.record + 1 == file->RecordCount() && frame.frameInRecord + 1 == record.frameCount;
  const QmxFrameFields fields = {ComposeQmxFrameFlags(singleStep, reverse, signedSpeed, boundary), 0,
                                 static_cast<ULONGLONG>(k), record.pictureRate, file->Name()};
  const DWORD groupLength = file->FrameLength();
  BYTE* buffer = file->TakeFrameBuffer();
  const DWORD total = headerArea + groupLength;
  WriteQmxFrameHeader(fields, entries, count, groupLength, buffer, headerArea);
  try {
    queue->PutData(buffer, total, 0);
  } catch (const std::bad_alloc&) {
    delete[] buffer;  // the queue's node could not be had: the frame is dropped, not leaked
  }
  if (entryZeroPicture >= 0) Remember(*file, entryZeroPicture, speedArgument, daylight);
  m_position.AdvancePictures(integerSpeed);
  if (entryZeroPicture >= 0) {
    m_markers = {static_cast<LONG>(frame.record), static_cast<LONG>(frame.frameInRecord), m_position.PictureNumber()};
  }
  *pictures = count;
  *rate = record.pictureRate;
  return true;
}

int CWzfFrameBuilder::BuildFrames(bool singleStep, int cycleLimit, double speedArgument, double signedSpeed,
                                  CQueueManage* queue, const std::atomic<bool>& stopRequest) {
  {
    CAutoLock lock(&m_lock);
    if (m_position.File() == nullptr) return 0;
  }
  const LONG integerSpeed = IntegerSpeed(signedSpeed, speedArgument);
  const LONG magnitude = integerSpeed < 0 ? -integerSpeed : integerSpeed;
  bool hasDue = false;
  DWORD due = 0;
  DWORD lastQueued = 0;
  for (int cycle = 0; cycle < cycleLimit; ++cycle) {
    if (stopRequest.load()) return 1;
    const DWORD now = m_ticks.Now();
    if (!singleStep && hasDue && static_cast<LONG>(now - due) < 0) {
      m_ticks.Sleep(kNotDueSleepMs);
      continue;
    }
    const DWORD cycleStart = now;
    int pictures = 0;
    DWORD rate = 0;
    {
      CAutoLock lock(&m_lock);
      if (!BuildOne(singleStep, speedArgument, signedSpeed, integerSpeed, queue, &pictures, &rate)) {
        // At speed 1 the position stays one past the end; at other speeds it goes back to the
        // last (first) group of the range.
        CWZfFile* file = m_position.File();
        if (magnitude != 1 && file != nullptr) {
          m_position.PlaceOn(speedArgument >= 0 ? file->FrameBound() - 1 : file->FirstValidFrame());
        }
        return 0;
      }
    }
    // Pacing: a late group counts its interval from the start of its cycle.
    const DWORD queued = m_ticks.Now();
    LONGLONG interval = PictureTime(magnitude == 1 ? pictures : 1, rate);
    if (interval < static_cast<LONGLONG>(static_cast<DWORD>(queued - lastQueued))) {
      interval += static_cast<LONG>(cycleStart - queued);
    }
    if (interval <= 0) interval = 1;
    lastQueued = queued;
    m_ticks.Sleep(1);
    due = queued + static_cast<DWORD>(interval);
    hasDue = true;
  }
  return 1;
}
