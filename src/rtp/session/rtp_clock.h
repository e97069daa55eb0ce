// The clocks and the random source the RTP/RTCP session engine runs on. They are handed in, so
// that the engine's rules (intervals, time-outs, report times) are tested without waiting.
#pragma once

#include <windows.h>

class IRtpClock {
 public:
  // The millisecond tick of the multimedia timer (timeGetTime): every time the participant
  // table keeps, and the base of the RTCP schedule. Wraps at 2^32.
  virtual DWORD TickMs() = 0;
  // Wall-clock time in milliseconds since 1970-01-01 UTC: the NTP time of sender reports and
  // the arrival time of round-trip measurements (RFC 3550 6.4.1), both from this one clock.
  virtual ULONGLONG UnixTimeMs() = 0;

 protected:
  ~IRtpClock() = default;
};

// The interval formulas (RFC 3550 A.7) and the choice of reported sources are written for
// draws of 15 bits, the range of the C library's rand() on the systems they come from; a
// source of this range keeps the random factor in [0.5, 1.5] whatever the platform's rand().
class IRtcpRandom {
 public:
  static constexpr UINT kMax = 32767;
  // A uniform draw in [0, kMax].
  virtual UINT Draw15() = 0;

 protected:
  ~IRtcpRandom() = default;
};
