#include "qmx/decoder/qmx_delivery_schedule.h"

void CQmxDeliverySchedule::Advance(DWORD now, DWORD duration, LONG queued) {
  m_base = m_due;
  if (queued > 40) {
    m_due = m_base + duration / 10;
  } else if (queued > 30) {
    m_due = m_base + duration * 7 / 10;
  } else if (queued > 25) {
    m_due = m_base + duration * 4 / 5;
  } else if (queued > 20) {
    m_due = m_base + duration * 9 / 10;
  } else {
    m_due = m_base + duration;
    const LONG off = static_cast<LONG>(now - m_base);
    const DWORD distance = off < 0 ? 0u - static_cast<DWORD>(off) : static_cast<DWORD>(off);
    if (distance > duration / 8) {
      m_base = now;
      m_due = now + duration;
    }
  }
}
