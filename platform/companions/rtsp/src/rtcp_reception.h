// What a receiver reports of one RTP stream (RFC 3550 section 6.4.2 and appendix A): the
// sequence and loss bookkeeping of A.1 and A.3, the jitter of A.8, the last sender report,
// and the receiver report compound (RR + SDES CNAME, section 6.1) that goes back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lumora_rtsp {

class ReceptionStats {
 public:
  explicit ReceptionStats(int clockRate);

  // An RTP packet arrived at `nowUs` (microseconds of a monotonic clock). Packets of a new
  // SSRC start the bookkeeping over (cameras change SSRC on a restart).
  void OnRtp(const uint8_t* packet, size_t length, int64_t nowUs);
  // An RTCP compound arrived: the sender report of the stream's source is remembered.
  void OnRtcp(const uint8_t* packet, size_t length, int64_t nowUs);
  // The RR + SDES compound for this stream from the receiver `ourSsrc`.
  std::vector<uint8_t> BuildReport(uint32_t ourSsrc, const std::string& cname, int64_t nowUs);

  bool HasSource() const { return hasSource_; }
  uint32_t SourceSsrc() const { return sourceSsrc_; }
  uint32_t Received() const { return received_; }
  int64_t CumulativeLost() const;
  uint32_t ExtendedHighestSequence() const { return cycles_ + maxSeq_; }
  uint32_t Jitter() const { return static_cast<uint32_t>(jitter_ >> 4); }

 private:
  void Restart(uint32_t ssrc, uint16_t seq);
  bool UpdateSequence(uint16_t seq);

  int clockRate_;
  bool hasSource_ = false;
  uint32_t sourceSsrc_ = 0;
  uint16_t maxSeq_ = 0;
  uint32_t cycles_ = 0;
  uint32_t baseSeq_ = 0;
  uint32_t badSeq_ = 0;
  uint32_t probation_ = 0;
  uint32_t received_ = 0;
  uint32_t expectedPrior_ = 0;
  uint32_t receivedPrior_ = 0;
  uint32_t transit_ = 0;
  bool hasTransit_ = false;
  int64_t jitter_ = 0;  // RFC 3550 A.8, kept times 16
  uint32_t lastSr_ = 0;
  int64_t lastSrArrivalUs_ = 0;
};

// True when `packet` looks like RTP version 2 with a whole fixed header.
bool IsRtp(const uint8_t* packet, size_t length);

}  // namespace lumora_rtsp
