// What the RTP sender counts of the packets it sent, for its sender reports (RFC 3550 6.4.1):
// the packet and octet counts, the last time stamp, and the RTP time of any later moment.
//
// A sender report pairs the wall-clock time at which it is made with the RTP time of that same
// moment. The packets' time stamps say the RTP time only at their own sending; later moments
// are carried on from the last packet at the stream's clock rate. The sender sends packets of
// any payload, so the rate is measured from the packets themselves (time stamp against send
// time over at least a second) and taken as the nearest usual rate when it lies within 5 % of
// one; until then the payload type's rate (RFC 3551) stands.
//
// Locked by a lock of its own, taken by no one else: the RTP send thread writes, the RTCP
// threads and a partner read at any time.
#pragma once

#include <windows.h>

#include <streams.h>

#include "rtp/session/rtcp_packet.h"
#include "rtp/session/rtp_clock_rate.h"

class CSenderStatistics {
 public:
  // The rate is measured over a window of at least this many milliseconds, restarted after a
  // gap in the stream or once it grew long.
  static constexpr DWORD kMeasureMs = 1000;
  static constexpr DWORD kGapMs = 5000;
  static constexpr DWORD kWindowMs = 60000;

  // A packet with `payloadBytes` of payload left at `tick` (milliseconds).
  void OnPacketSent(DWORD tick, DWORD payloadBytes, DWORD timestamp, BYTE payloadType);
  // The sender information of the moment `tick` whose wall-clock time is `unixMs`.
  RtcpSenderInfo At(DWORD tick, ULONGLONG unixMs) const;

  DWORD PacketCount() const;
  DWORD OctetCount() const;
  DWORD LastTimestamp() const;
  // The clock rate the RTP times of later moments are carried on at (0 before any packet).
  double ClockRate() const;

 private:
  double RateLocked() const;

  mutable CCritSec m_lock;
  CRtpClockRates m_rates;
  DWORD m_packets = 0;
  DWORD m_octets = 0;
  BOOL m_any = FALSE;
  DWORD m_lastTimestamp = 0;
  DWORD m_lastTick = 0;
  BYTE m_payloadType = 0;
  DWORD m_windowTick = 0;
  DWORD m_windowTimestamp = 0;
  double m_measuredRate = 0.0;  // 0 until measured
};
