#include "qmx/decoder/qmx_play_order.h"

#include "qmx/frame/qmx_frame.h"

bool IsBeyondCurrentPicture(LONG direction, const QmxPictureRecord& record, const QmxPictureRecord& current) {
  if (direction != -1) {
    if (record.time > current.time || (record.time == current.time && record.number > current.number)) return true;
  } else if (record.time < current.time || (record.time == current.time && record.number < current.number)) {
    return true;
  }
  return current.time == 0;
}

void CQmxPlayOrder::NoteEmptyFrame(BYTE flags) {
  m_emptyFrameMark = true;
  m_lastMode = flags & kQmxPlayModeMask;
}

bool CQmxPlayOrder::Admit(BYTE flags, const QmxPictureRecord& entryZero, bool picturesQueued) {
  const BYTE mode = flags & kQmxPlayModeMask;
  const LONG frameDirection = mode == kQmxPlayReverse || mode == kQmxPlayReverseFast ? -1 : 1;
  if (frameDirection != m_direction || (m_lastMode != kQmxPlayStep && m_lastMode != mode)) m_lastFrame.time = 0;
  if (m_lastFrame.time != 0 && picturesQueued) {
    // (last - t0) x direction in 32-bit signed arithmetic, wrapping as the recorders' own does;
    // within one second the same with the 8-bit numbers.
    const DWORD seconds = m_lastFrame.time - entryZero.time;
    LONG ahead = static_cast<LONG>(seconds * static_cast<DWORD>(m_direction));
    if (ahead == 0) {
      const auto numbers = static_cast<signed char>(static_cast<BYTE>(m_lastFrame.number - entryZero.number));
      ahead = numbers * m_direction;
    }
    if (ahead >= 0) return false;
  }
  m_lastFrame = entryZero;
  return true;
}

QmxPictureVisit CQmxPlayOrder::Update(BYTE flags, int count, int stride) {
  const BYTE mode = flags & kQmxPlayModeMask;
  QmxPictureVisit visit{};
  if (mode == kQmxPlayReverse || mode == kQmxPlayReverseFast || (mode == kQmxPlayStep && m_direction == -1)) {
    visit = {count - 1, -stride, -1};
    if (m_direction == 1 || mode != m_lastMode || mode == kQmxPlayReverseFast) m_directionChanged = true;
    m_direction = -1;
  } else {
    visit = {0, stride, 1};
    if (m_direction == -1 || (mode != 0 && mode != m_lastMode) || mode == kQmxPlayForwardFast) {
      m_directionChanged = true;
    }
    m_direction = 1;
  }
  m_lastMode = mode;
  return visit;
}

bool CQmxPlayOrder::AcceptAfterChange(const QmxPictureRecord& record, const QmxPictureRecord& current) {
  if (!m_directionChanged) return true;
  if (!IsBeyondCurrentPicture(m_direction, record, current)) return false;
  m_directionChanged = false;
  return true;
}

void CQmxPlayOrder::Turn(LONG direction) {
  m_directionChanged = true;
  m_direction = direction;
}

void CQmxPlayOrder::Reset() { *this = CQmxPlayOrder(); }
