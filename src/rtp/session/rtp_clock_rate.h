// The RTP clock rate of each payload type, which the jitter (RFC 3550 A.8) is measured in.
#pragma once

#include <windows.h>

class CRtpClockRates {
 public:
  // Video clock for dynamic and unassigned types.
  static constexpr DWORD kVideoRate = 90000;

  // The static types of RFC 3551 table 4 and 5, and the devices' dynamic types: 96 MPEG-4,
  // 98 H.264 (90 kHz), 97 G.726 (8 kHz), 99 sound at 48 kHz, 100 sound at 16 kHz.
  CRtpClockRates();

  DWORD RateOf(BYTE payloadType) const { return m_rates[payloadType & 0x7F]; }
  // A session's own mapping (an SDP's rtpmap, say); 0 is ignored.
  void SetRate(BYTE payloadType, DWORD rate);

 private:
  DWORD m_rates[128];
};
