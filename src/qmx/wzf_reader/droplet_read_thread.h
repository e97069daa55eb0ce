// CDropletReadThread: the WZF file reader's reading thread. It owns the open recording, its
// position and the frame builder; its worker runs the reading loop while the reader plays:
// build frames into the reader's queue while fewer than 5120 wait, and when the data runs out
// wait for the queue to drain and tell the host (notice 24 forward, 23 in reverse). Single
// steps are built by the same builder on the caller's thread while the worker rests.
//
// The thread lock guards the file, the position, the range and what the builder keeps; the
// worker takes it around each group it builds, never while it sleeps or waits for the drain.
#pragma once

#include <streams.h>

#include <atomic>
#include <memory>

#include "common/queue_manage.h"
#include "common/thread_base.h"
#include "qmx/wzf_reader/wzf_frame_builder.h"
#include "qmx/wzf_reader/wzf_position.h"
#include "qmx/wzf_reader/wzf_ticks.h"

// What the thread needs of its reader: the frame queue and the host's notices.
class IDropletReadOwner {
 public:
  virtual CQueueManage* FrameQueue() = 0;
  virtual void PostReadNotice(WPARAM code) = 0;

 protected:
  ~IDropletReadOwner() = default;
};

// The queue is filled only while fewer frames than this wait in it.
constexpr LONG kWzfQueueCap = 5120;

class CDropletReadThread : public CThreadBase {
 public:
  // `ticks` is the system's unless a test hands in its own (it must outlive the thread).
  explicit CDropletReadThread(IDropletReadOwner* owner, IWzfTicks* ticks = nullptr);
  ~CDropletReadThread() override;

  // 1 when the file is open and positioned on its first second, else 0 (the file closed).
  int OpenFile(LPCSTR name);
  void CloseFile();
  // Position, range tests and markers back to their first values; any open file closed.
  void Reset();
  bool HasFile();

  int SeekToTime(const CFrameTime& t);
  int GetFileTimes(CFrameTime* start, CFrameTime* end);
  // 0 for 0.0 or beyond +-200.0 (the speed unchanged), else 1.
  int SetSpeed(double speed);
  double GetSpeed();
  // 0 without a file; else tells the host at once when the position is already at the end
  // in the play direction, and starts the worker.
  BOOL Start() override;
  // Ends the reading loop and waits for the worker's answer.
  DWORD Stop() override;
  int SetFrame(LONG frame);
  int AdvancePictures(LONG pictures);
  int SetRangeStart(const CFrameTime& t);
  int SetRangeEnd(const CFrameTime& t);
  CFrameTime GetRangeStartTime();
  CFrameTime GetRangeEndTime();
  BOOL IsAtRangeStart();
  BOOL IsAtRangeEnd();
  // The position lies before the first valid frame / at or past the frame bound.
  bool IsBeforeRange();
  bool IsPastRange();
  void SetReadMode(LONG mode);
  LONG ReservedValue() const { return 0; }

  // The frame builder on the caller's thread (single steps): see CWzfFrameBuilder.
  int BuildFrames(bool singleStep, int cycleLimit, double speedArgument);
  void ClearStopRequest() { m_stopRequest = false; }

  // What the frame built last left, and a resume or step going on from it: the position's
  // record and index in the record take the markers' when they are valid.
  WzfFrameCache Cache();
  void RestoreMarkers();

  // The thread lock, for a reader that reads the cache and the range in one go.
  CCritSec* Lock() { return &m_lock; }

 protected:
  void ThreadMain() override;

 private:
  bool PendingRequest() { return CheckRequest(nullptr) != FALSE; }

  IDropletReadOwner* m_owner;
  CSystemWzfTicks m_systemTicks;
  IWzfTicks& m_ticks;
  CCritSec m_lock;
  std::unique_ptr<CWZfFile> m_file;
  CWzfPosition m_position;
  CWzfFrameBuilder m_builder;
  std::atomic<bool> m_stopRequest{false};
  double m_speed = 1.0;
  LONG m_readMode = 0;
};
