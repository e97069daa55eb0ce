// NTP time stamps (RFC 3550 4) from the wall clock, and the 16.16 fixed-point seconds of the
// report blocks' LSR, DLSR and of the round trip (RFC 3550 6.4.1).
#pragma once

#include <windows.h>

struct NtpTimestamp {
  DWORD seconds;   // since 1900-01-01 UTC, modulo 2^32
  DWORD fraction;  // of a second, in units of 2^-32 s
};

// Seconds between the NTP epoch (1900) and the Unix epoch (1970).
constexpr ULONGLONG kNtpUnixOffsetSeconds = 2208988800ULL;

// The fraction is milliseconds * 2^32 / 1000, so that the stamp is the wall-clock time itself
// (milliseconds * 2^22 would be 2.3 % short of it and spoil every round trip).
NtpTimestamp NtpFromUnixMs(ULONGLONG unixMs);

// The middle 32 bits of a stamp: the LSR of a report block, and the clock of round trips.
inline DWORD NtpMiddle32(NtpTimestamp stamp) { return (stamp.seconds << 16) | (stamp.fraction >> 16); }

// Milliseconds as 16.16 seconds (the DLSR unit), saturating at the largest value.
DWORD MsToNtpShort(ULONGLONG ms);
// 16.16 seconds as whole milliseconds, rounded to the nearest.
DWORD NtpShortToMs(DWORD units);
