// When the QMX decoder's worker sends the next picture: each picture's duration after the one
// before, shortened while the queue is long (a source running ahead plays faster until at
// most 20 pictures wait), and restarted from now when a short queue finds the schedule more
// than an eighth of a duration off (a late schedule does not catch up picture by picture).
// Milliseconds of the multimedia timer in unsigned 32-bit arithmetic, as the timer wraps.
// A plain engine: the worker passes the time in.
#pragma once

#include <windows.h>

class CQmxDeliverySchedule {
 public:
  void Start(DWORD now) { m_base = m_due = now; }
  // True once `now` has reached the due time (an unsigned comparison).
  bool IsDue(DWORD now) const { return !(now < m_due); }
  DWORD Due() const { return m_due; }
  DWORD Base() const { return m_base; }
  // After a picture of `duration` milliseconds left with `queued` pictures behind it.
  void Advance(DWORD now, DWORD duration, LONG queued);

 private:
  DWORD m_base = 0;
  DWORD m_due = 0;
};
