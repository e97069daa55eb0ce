#include "qmx/wzf_reader/droplet_read_thread.h"

#include <new>

#include "lumora/wzf_file_reader.h"

namespace {

constexpr DWORD kLoopSleepMs = 1;
constexpr DWORD kDrainSleepMs = 100;

}  // namespace

CDropletReadThread::CDropletReadThread(IDropletReadOwner* owner, IWzfTicks* ticks)
    : m_owner(owner), m_ticks(ticks != nullptr ? *ticks : m_systemTicks), m_builder(m_position, m_ticks, m_lock) {
  Reset();
}

CDropletReadThread::~CDropletReadThread() {
  Stop();
  Exit();
  CloseFile();
}

void CDropletReadThread::Reset() {
  CAutoLock lock(&m_lock);
  m_position.Reset();
  m_builder.ClearMarkers();
  m_readMode = 0;
  m_position.Attach(nullptr);
  m_file.reset();
}

void CDropletReadThread::CloseFile() {
  {
    CAutoLock lock(&m_lock);
    m_position.Attach(nullptr);
    m_file.reset();
  }
  Reset();
}

bool CDropletReadThread::HasFile() {
  CAutoLock lock(&m_lock);
  return m_position.File() != nullptr;
}

// The open positions on the group of the last picture of the file's first second. A failure
// (the file is no readable recording) closes it again; nothing is shown.
int CDropletReadThread::OpenFile(LPCSTR name) {
  Stop();
  CAutoLock lock(&m_lock);
  Reset();
  std::unique_ptr<CWZfFile> file(new (std::nothrow) CWZfFile(name));
  if (file == nullptr || OpenWzfFile(file.get()) != 0) {
    CloseFile();
    return 0;
  }
  m_file = std::move(file);
  m_position.Attach(m_file.get());
  m_position.PlaceOn(m_file->FirstValidFrame());
  if (!SeekToTime(m_file->GetPictureTime(0))) {
    CloseFile();
    return 0;
  }
  return 1;
}

// A seek moves the position away from the frame built last: a resume then starts from the
// seek's position, not from the old markers.
int CDropletReadThread::SeekToTime(const CFrameTime& t) {
  CAutoLock lock(&m_lock);
  m_builder.ClearMarkers();
  return m_position.SeekToTime(t);
}

int CDropletReadThread::GetFileTimes(CFrameTime* start, CFrameTime* end) {
  CAutoLock lock(&m_lock);
  const CWZfFile* file = m_position.File();
  if (file == nullptr) return 0;
  if (start != nullptr) *start = file->GetStartTime();
  if (end != nullptr) *end = file->GetEndTime();
  return 1;
}

int CDropletReadThread::SetSpeed(double speed) {
  if (!(speed != 0.0 && speed >= -200.0 && speed <= 200.0)) return 0;
  CAutoLock lock(&m_lock);
  m_speed = speed;
  return 1;
}

double CDropletReadThread::GetSpeed() {
  CAutoLock lock(&m_lock);
  return m_speed;
}

// The lock is let go before the worker is asked to run: a worker still ending an earlier run
// takes it for its last group before it answers.
BOOL CDropletReadThread::Start() {
  {
    CAutoLock lock(&m_lock);
    if (m_position.File() == nullptr) return FALSE;
    m_stopRequest = false;
    if (m_speed > 0 && m_position.IsAtRangeEnd()) m_owner->PostReadNotice(kWzfNoticeRangeEndReached);
    if (m_speed < 0 && m_position.IsAtRangeStart()) m_owner->PostReadNotice(kWzfNoticeRangeStartReached);
  }
  return CThreadBase::Start();
}

DWORD CDropletReadThread::Stop() {
  m_stopRequest = true;
  return CThreadBase::Stop();
}

int CDropletReadThread::SetFrame(LONG frame) {
  CAutoLock lock(&m_lock);
  m_builder.ClearMarkers();
  return m_position.SetFrame(frame);
}

int CDropletReadThread::AdvancePictures(LONG pictures) {
  CAutoLock lock(&m_lock);
  return m_position.AdvancePictures(pictures);
}

int CDropletReadThread::SetRangeStart(const CFrameTime& t) {
  CAutoLock lock(&m_lock);
  m_builder.ClearMarkers();
  return m_position.SetRangeStart(t);
}

int CDropletReadThread::SetRangeEnd(const CFrameTime& t) {
  CAutoLock lock(&m_lock);
  m_builder.ClearMarkers();
  return m_position.SetRangeEnd(t);
}

CFrameTime CDropletReadThread::GetRangeStartTime() {
  CAutoLock lock(&m_lock);
  return m_position.RangeStartTime();
}

CFrameTime CDropletReadThread::GetRangeEndTime() {
  CAutoLock lock(&m_lock);
  return m_position.RangeEndTime();
}

BOOL CDropletReadThread::IsAtRangeStart() {
  CAutoLock lock(&m_lock);
  return m_position.IsAtRangeStart();
}

BOOL CDropletReadThread::IsAtRangeEnd() {
  CAutoLock lock(&m_lock);
  return m_position.IsAtRangeEnd();
}

bool CDropletReadThread::IsBeforeRange() {
  CAutoLock lock(&m_lock);
  const CWZfFile* file = m_position.File();
  return file != nullptr && m_position.CurrentFrame() < file->FirstValidFrame();
}

bool CDropletReadThread::IsPastRange() {
  CAutoLock lock(&m_lock);
  const CWZfFile* file = m_position.File();
  return file != nullptr && m_position.CurrentFrame() >= file->FrameBound();
}

void CDropletReadThread::SetReadMode(LONG mode) {
  if (mode != 0 && mode != 1) return;
  CAutoLock lock(&m_lock);
  m_readMode = mode;
}

int CDropletReadThread::BuildFrames(bool singleStep, int cycleLimit, double speedArgument) {
  return m_builder.BuildFrames(singleStep, cycleLimit, speedArgument, GetSpeed(), m_owner->FrameQueue(), m_stopRequest);
}

WzfFrameCache CDropletReadThread::Cache() {
  CAutoLock lock(&m_lock);
  return m_builder.Cache();
}

void CDropletReadThread::RestoreMarkers() {
  CAutoLock lock(&m_lock);
  const WzfBuiltMarkers& markers = m_builder.Markers();
  if (markers.Valid()) m_position.Restore(markers.record, markers.frameInRecord);
}

void CDropletReadThread::ThreadMain() {
  if (PendingRequest()) return;
  const double speed = GetSpeed();
  CQueueManage* queue = m_owner->FrameQueue();
  for (;;) {
    if (queue->NumOfData() < kWzfQueueCap && !m_builder.BuildFrames(false, kWzfQueueCap, speed, speed, queue, m_stopRequest)) {
      break;
    }
    m_ticks.Sleep(kLoopSleepMs);
    if (PendingRequest()) return;
  }
  // The data ran out: the host hears of it once the pin has taken every frame.
  while (queue->NumOfData() > 0) {
    m_ticks.Sleep(kDrainSleepMs);
    if (m_stopRequest) return;
  }
  m_owner->PostReadNotice(speed > 0 ? kWzfNoticeRangeEndReached : kWzfNoticeRangeStartReached);
}
