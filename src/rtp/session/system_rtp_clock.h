// The engine's clock and random source in a running filter: the multimedia timer, the system's
// wall clock, and a 15-bit generator seeded once from the system's entropy.
#pragma once

#include <random>

#include "rtp/session/rtp_clock.h"

class CSystemRtpClock final : public IRtpClock {
 public:
  DWORD TickMs() override;
  ULONGLONG UnixTimeMs() override;
};

// Not locked: each session owns one and draws under the session's list lock.
class CRtcpRandom15 final : public IRtcpRandom {
 public:
  CRtcpRandom15();
  UINT Draw15() override;

 private:
  std::mt19937 m_engine;
};
