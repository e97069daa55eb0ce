#include "rtp/session/system_rtp_clock.h"

#include <mmsystem.h>

DWORD CSystemRtpClock::TickMs() { return timeGetTime(); }

ULONGLONG CSystemRtpClock::UnixTimeMs() {
  // 100 ns units since 1601-01-01; 11,644,473,600 s lie between that day and 1970-01-01.
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const ULONGLONG units = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return units / 10000ULL - 11644473600000ULL;
}

CRtcpRandom15::CRtcpRandom15() : m_engine(std::random_device{}()) {}

UINT CRtcpRandom15::Draw15() { return static_cast<UINT>(m_engine() & kMax); }
