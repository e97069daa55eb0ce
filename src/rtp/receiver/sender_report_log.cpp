#include "rtp/receiver/sender_report_log.h"

void CSenderReportLog::Note(DWORD lsr, DWORD tick) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_entries[m_next] = Entry{lsr, tick};
  m_next = (m_next + 1) % kEntries;
  if (m_count < kEntries) ++m_count;
}

BOOL CSenderReportLog::Find(DWORD lsr, DWORD* tick) const {
  std::lock_guard<std::mutex> guard(m_lock);
  // The newest first: a sender that repeats an NTP time is measured from its latest report.
  for (int i = 1; i <= m_count; ++i) {
    const Entry& entry = m_entries[(m_next - i + kEntries) % kEntries];
    if (entry.lsr == lsr) {
      *tick = entry.tick;
      return TRUE;
    }
  }
  return FALSE;
}
