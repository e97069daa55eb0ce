// The reader's play control: open and close, play, pause and stop, jumps, single steps, and
// the changes of speed, direction and read mode, which pass through a pause while playing.
#include <cstring>

#include "qmx/wzf_reader/wzf_file_reader.h"

namespace {

enum StepState : LONG { kNoStep = 0, kStepForward = 1, kStepBackward = 2 };

}  // namespace

STDMETHODIMP CWZfFileReader::OpenFile(char* name, LONG noJump) {
  if (name == nullptr) return E_FAIL;
  if (m_playState == kWzfPlaying) return E_FAIL;
  if (m_playState == kWzfPaused) return S_OK;  // the open file stays
  // The name is handed back through 256-byte buffers: a longer one is refused, not cut.
  if (strnlen(name, kWzfTextBytes) >= kWzfTextBytes) return E_FAIL;
  m_fileName = name;
  if (!m_thread.OpenFile(name)) return E_FAIL;
  if (noJump != 0) {
    m_playState = kWzfPaused;
    return S_OK;
  }
  m_playState = kWzfStopped;
  JumpToTime(m_thread.GetRangeStartTime());
  return S_OK;
}

STDMETHODIMP CWZfFileReader::CloseFile() {
  ReaderStop();
  m_thread.CloseFile();
  m_fileName.clear();
  m_playState = kWzfClosed;
  return S_OK;
}

// A jump while playing first pauses, so that the worker cannot build on past the new
// position before it stops.
HRESULT CWZfFileReader::JumpToTime(const CFrameTime& time) {
  FlushQueue();
  if (m_playState == kWzfPlaying) ReaderPause();
  if (!m_thread.SeekToTime(time)) {
    m_stepState = kNoStep;
    return E_FAIL;
  }
  if (m_playState == kWzfClosed || m_thread.IsRunning()) return E_FAIL;
  if (m_playState == kWzfStopped) m_playState = kWzfPaused;
  CAutoLock lock(&m_csFilter);
  m_stepState = kNoStep;
  return S_OK;
}

STDMETHODIMP CWZfFileReader::Jump(char* text) {
  CFrameTime time;
  if (text == nullptr || !time.Parse(text)) return E_FAIL;
  switch (m_playState) {
    case kWzfStopped:
      m_playState = kWzfPaused;
      break;
    case kWzfPlaying:
      ReaderPause();
      break;
    case kWzfClosed:
      return E_FAIL;
    default:
      break;
  }
  return FAILED(JumpToTime(time)) ? E_FAIL : S_OK;
}

// Play goes on from the frame after the last one built; the record of that frame comes back
// when a frame was built since the last positioning.
void CWZfFileReader::Resume() {
  if (m_playState != kWzfPaused) {
    m_stepState = kNoStep;
    return;
  }
  m_thread.SetSpeed(SignedSpeed());
  m_thread.RestoreMarkers();
  m_thread.Start();
  m_playState = kWzfPlaying;
  m_stepState = kNoStep;
}

STDMETHODIMP CWZfFileReader::Play() {
  CAutoLock lock(&m_csFilter);
  HRESULT hr = S_OK;
  switch (m_playState) {
    case kWzfStopped:
      m_thread.SeekToTime(CFrameTime(0, 0));
      m_thread.Start();
      m_playState = kWzfPlaying;
      break;
    case kWzfPaused:
      Resume();
      break;
    case kWzfPlaying:
      hr = E_FAIL;
      break;
    default:
      break;
  }
  m_stepState = kNoStep;
  return hr;
}

HRESULT CWZfFileReader::ReaderPause() {
  if (m_playState == kWzfPlaying) {
    m_thread.Stop();
    m_playState = kWzfPaused;
    FlushQueue();
  }
  m_stepState = kNoStep;
  return S_OK;
}

HRESULT CWZfFileReader::ReaderStop() {
  if (m_playState == kWzfPlaying || m_playState == kWzfPaused) {
    m_thread.Stop();
    m_playState = kWzfStopped;
  }
  FlushQueue();
  return S_OK;
}

STDMETHODIMP CWZfFileReader::put_PlaySpeed(double speed) {
  if (!(speed >= 1.0 && speed <= 200.0)) return E_FAIL;
  m_speed = speed;
  if (m_playState == kWzfPlaying) {
    ReaderPause();
    m_thread.SetSpeed(SignedSpeed());
    Resume();
  } else {
    m_thread.SetSpeed(SignedSpeed());
  }
  return S_OK;
}

STDMETHODIMP CWZfFileReader::put_PlayDirection(LONG direction) {
  if (direction < 0 || direction > 2) return E_FAIL;
  if (direction == 0) direction = 1;
  if (direction == m_direction) return S_OK;
  const LONG state = m_playState;
  if (state == kWzfPlaying) ReaderPause();
  if (state != kWzfPlaying && state != kWzfPaused) FlushQueue();
  m_direction = direction;
  put_PlaySpeed(m_speed);
  if (state == kWzfPlaying) Resume();
  return S_OK;
}

STDMETHODIMP CWZfFileReader::put_ReadMode(LONG mode) {
  if (mode == m_readMode) return S_OK;
  if (static_cast<ULONG>(mode) > 1) return E_FAIL;
  const LONG state = m_playState;
  if (state == kWzfPlaying) ReaderPause();
  if (state != kWzfPlaying && state != kWzfPaused) FlushQueue();
  m_readMode = mode;
  m_thread.SetReadMode(mode);
  if (state == kWzfPlaying) Resume();
  return S_OK;
}

STDMETHODIMP CWZfFileReader::put_RangeStart(char* text, LONG noJump) {
  CFrameTime time;
  if (text == nullptr || !time.Parse(text)) return S_OK;
  m_thread.SetRangeStart(time);
  if (noJump == 0) JumpToTime(m_thread.GetRangeStartTime());
  return S_OK;
}

STDMETHODIMP CWZfFileReader::put_RangeEnd(char* text, LONG noJump) {
  CFrameTime time;
  if (text == nullptr || !time.Parse(text)) return S_OK;
  m_thread.SetRangeEnd(time);
  if (noJump == 0) JumpToTime(m_thread.GetRangeStartTime());
  return S_OK;
}

// A step against the direction turns the direction and walks the position back over the
// group built last; a position one past the range's end (or before its start) is moved onto
// the range first. Neither builds a frame: ExecuteStep does.
HRESULT CWZfFileReader::MakeStepPending(LONG step) {
  if (m_playState != kWzfPaused) ReaderPause();
  if (m_playState != kWzfPaused) return S_OK;
  if (m_stepState == kStepForward || m_stepState == kStepBackward) {
    m_stepState = step;
    return S_OK;
  }
  const bool forward = step == kStepForward;
  if (m_direction == (forward ? 2 : 1)) {
    m_direction = forward ? 1 : 2;
    m_thread.AdvancePictures(forward ? 1 : -1);
  }
  if (forward ? m_thread.IsBeforeRange() : m_thread.IsPastRange()) m_thread.AdvancePictures(forward ? 1 : -1);
  m_stepState = step;
  return S_OK;
}

STDMETHODIMP CWZfFileReader::StepForward() { return MakeStepPending(kStepForward); }
STDMETHODIMP CWZfFileReader::StepBackward() { return MakeStepPending(kStepBackward); }

bool CWZfFileReader::BuildStepFrame(double speedArgument) {
  ResetEvent(m_hStepEvent);
  if (!m_thread.HasFile() || m_thread.IsRunning()) return false;
  m_thread.ClearStopRequest();
  if (!m_thread.BuildFrames(true, 1, speedArgument)) return false;
  // The pin signals once the frame went out; it never does while the graph is stopped.
  if (m_pPin->ThreadExists()) WaitForSingleObject(m_hStepEvent, kStepWaitMs);
  return true;
}

STDMETHODIMP CWZfFileReader::ExecuteStep() {
  if (m_playState != kWzfPaused) return S_OK;
  FlushQueue();
  m_thread.RestoreMarkers();
  if (m_stepState == kStepForward) {
    if (m_thread.IsAtRangeEnd()) Post(kWzfNoticeRangeEndReached, 0);
    return BuildStepFrame(1.0) ? S_OK : S_FALSE;
  }
  if (m_stepState == kStepBackward) {
    if (m_thread.IsAtRangeStart()) Post(kWzfNoticeRangeStartReached, 0);
    return BuildStepFrame(-1.0) ? S_OK : S_FALSE;
  }
  return S_OK;
}

STDMETHODIMP CWZfFileReader::ShowCurrentFrame() {
  if (m_playState != kWzfPaused) return S_OK;
  FlushQueue();
  if (m_thread.HasFile() && !m_thread.IsRunning()) {
    m_thread.ClearStopRequest();
    m_thread.BuildFrames(true, 1, 1.0);
  }
  return S_OK;
}
