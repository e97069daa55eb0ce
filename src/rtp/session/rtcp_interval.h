// The RTCP transmission interval of RFC 3550 6.3.1 and appendix A.7 (rtcp_interval).
#pragma once

#include <windows.h>

#include "rtp/session/rtp_clock.h"

constexpr double kRtcpSenderShare = 0.25;    // of the RTCP bandwidth, for the senders
constexpr double kRtcpReceiverShare = 0.75;  // for the receivers
constexpr double kRtcpMinIntervalSeconds = 5.0;
constexpr double kRtcpInitialMinIntervalSeconds = 2.5;  // half the minimum before the first report
// e - 3/2: the random factor in [0.5, 1.5] and timer reconsideration together make intervals
// that long on average, so the interval is divided by it (RFC 3550 6.3.1).
constexpr double kRtcpCompensation = 2.71828 - 1.5;
// The RTCP share of the session bandwidth (RFC 3550 6.2).
constexpr double kRtcpSessionShare = 0.05;

struct RtcpIntervalInputs {
  DWORD members;
  DWORD senders;
  double avgRtcpSize;        // bytes, with the UDP and IP headers
  double bandwidthPerSecond; // RTCP bandwidth in bytes per second; 0 counts as 1
};

// The interval in milliseconds. With `random` the deterministic interval is multiplied by a
// factor in [0.5, 1.5] drawn from it; without, the deterministic interval itself (the member
// time-outs' Td). Both are divided by the compensation.
//
// The bandwidth is split between senders and receivers only when there are senders and they
// are at most a quarter of the members: senders then share 25 % among themselves, receivers
// 75 % among the rest; otherwise everyone shares all of it.
double ComputeRtcpInterval(const RtcpIntervalInputs& inputs, BOOL initial, BOOL weSent, IRtcpRandom* random);

// 5 % of a session bandwidth, in the same unit.
inline double RtcpBandwidthOfSession(double sessionBandwidth) { return sessionBandwidth * kRtcpSessionShare; }
