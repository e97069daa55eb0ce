// When the last sender reports arrived, by their LSR value (the middle 32 bits of their NTP
// time), so that a report block built through the interface from a sender report's words gets
// the RFC 3550 DLSR: the delay since that report arrived here, on this host's clock. A leaf
// lock of its own: it is read without the list lock (partner receivers call each other).
#pragma once

#include <windows.h>

#include <mutex>

class CSenderReportLog {
 public:
  void Note(DWORD lsr, DWORD tick);
  // FALSE when no report with that LSR is known.
  BOOL Find(DWORD lsr, DWORD* tick) const;

 private:
  static constexpr int kEntries = 32;
  struct Entry {
    DWORD lsr;
    DWORD tick;
  };
  mutable std::mutex m_lock;
  Entry m_entries[kEntries] = {};
  int m_next = 0;
  int m_count = 0;
};
