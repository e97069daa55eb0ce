// CWzfFrameBuilder: turns the stored groups of an open WZF recording into QMX frames, one frame
// per group at the position, and puts them into the reader's frame queue at the recording's
// pace: each group is due its pictures' time after the one before (one picture's time at
// speeds other than 1, where the walk skips groups), the builder sleeping 10 ms at a time until
// then. It keeps the times of the frame built last for the reader's time getters, and the
// record of that frame for a resumed play.
//
// A plain engine on an injected tick source. The position and the file are the reading
// thread's; the builder takes the thread's lock around each group it builds, never while it
// sleeps, so that the host may move the position or the range while the reading loop runs.
#pragma once

#include <wxutil.h>

#include <atomic>

#include "common/queue_manage.h"
#include "qmx/wzf_reader/wzf_position.h"
#include "qmx/wzf_reader/wzf_ticks.h"

// What the frame built last showed first, and the picture after it in the play direction.
struct WzfFrameCache {
  DWORD pictureRate = 0;  // the file's first record's
  DWORD firstSeconds = 0;
  BYTE firstDaylight = 0;
  WORD firstMilliseconds = 0;
  DWORD nextSeconds = 0;
  BYTE nextDaylight = 0;  // the first picture's
  WORD nextMilliseconds = 0;
};

// The frame built last: its record and index in the record, and the picture number after it.
struct WzfBuiltMarkers {
  LONG record = -1;
  LONG frameInRecord = -1;
  LONG pictureNumber = 0;
  bool Valid() const { return record >= 0 && frameInRecord >= 0 && pictureNumber > 0; }
};

// A record without a picture rate is paced at this much per counted picture, as frames
// without a rate are received.
constexpr LONG kWzfUnratedPictureMs = 33;

class CWzfFrameBuilder {
 public:
  CWzfFrameBuilder(CWzfPosition& position, IWzfTicks& ticks, CCritSec& lock)
      : m_position(position), m_ticks(ticks), m_lock(lock) {}

  // Up to `cycleLimit` cycles, each building the group at the position (then walking on by the
  // integer speed in the direction of `speedArgument`) or, when the next group is not due yet
  // and this is no single step, sleeping 10 ms. 1 when every cycle ran or the stop request was
  // seen; 0 when a group could not be read (the end of the range) or no file is open.
  int BuildFrames(bool singleStep, int cycleLimit, double speedArgument, double signedSpeed, CQueueManage* queue,
                  const std::atomic<bool>& stopRequest);

  // Under the lock.
  const WzfFrameCache& Cache() const { return m_cache; }
  const WzfBuiltMarkers& Markers() const { return m_markers; }
  void ClearMarkers() { m_markers = WzfBuiltMarkers(); }

 private:
  // One group into the queue; false when it cannot be read. `pictures` gets its count.
  bool BuildOne(bool singleStep, double speedArgument, double signedSpeed, LONG integerSpeed, CQueueManage* queue,
                int* pictures, DWORD* rate);
  void Remember(const CWZfFile& file, LONG firstPicture, double speedArgument, BYTE daylight);

  CWzfPosition& m_position;
  IWzfTicks& m_ticks;
  CCritSec& m_lock;
  WzfFrameCache m_cache;
  WzfBuiltMarkers m_markers;
};
