// Shared by the RTP session fuzz targets: the input is a capture ([16-bit big-endian length]
// [datagram] repeated, the form of the test fixtures); a length past the end takes the rest.
// The clock and the random source are the session's injected ones, moved by the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "rtp/session/rtcp_compound_parser.h"
#include "rtp/session/rtcp_session.h"

namespace rtp_session_fuzz {

class Clock final : public IRtpClock {
 public:
  DWORD TickMs() override { return tick; }
  ULONGLONG UnixTimeMs() override { return 1700000000000ULL + tick; }
  DWORD tick = 0xFFFF0000u;  // the tick wraps during a long input
};

class Random final : public IRtcpRandom {
 public:
  UINT Draw15() override { return (state = state * 1103515245u + 12345u) >> 17 & kMax; }
  UINT state = 1;
};

class Sink final : public IRtcpNoticeSink {
 public:
  void RtcpNotice(LONG code, LONG_PTR, LONG_PTR param2) override {
    // A BYE's reason must be a terminated text for the length of the call.
    if (code == kRtcpNoticeBye && param2 != 0) {
      volatile size_t length = std::strlen(reinterpret_cast<const char*>(param2));
      (void)length;
    }
  }
};

// Calls `each(datagram, length)` for every datagram of the capture.
template <class Each>
void ForEachDatagram(const uint8_t* data, size_t size, Each each) {
  size_t at = 0;
  while (at + 2 <= size) {
    size_t length = (static_cast<size_t>(data[at]) << 8) | data[at + 1];
    at += 2;
    if (length > size - at) length = size - at;
    each(data + at, length);
    at += length;
  }
}

// Whatever the session builds must pass the checks it applies to what it receives.
inline void CheckBuilt(CRtcpSession& session) {
  std::vector<BYTE> compound;
  session.BuildCompound(&compound);
  if (ValidateRtcpCompound(compound.data(), compound.size()) != RtcpCompoundCheck::kValid) std::abort();
}

}  // namespace rtp_session_fuzz
