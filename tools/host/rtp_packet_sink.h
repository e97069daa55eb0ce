// The end of the RTP graph: takes the "RTP Packet" samples as soon as they arrive, counts them
// and their bytes, follows the sequence numbers of their stream (lost and out-of-order packets
// as the sink saw them), and writes each packet to a file as [16-bit big-endian length][packet].
#pragma once

#include <dshow_sinks.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

class RtpPacketSink : public lumora::sinks::ClockedRenderer {
 public:
  RtpPacketSink();
  ~RtpPacketSink() override;

  // The capture file (empty: none); false when it cannot be opened.
  bool WriteTo(const std::string& path);

  unsigned long long Packets() const { return packets_; }
  unsigned long long Bytes() const { return bytes_; }
  // Packets missing between the lowest and highest sequence number seen (RFC 3550 A.3 count).
  long long Lost() const;

 protected:
  HRESULT CheckMediaType(const CMediaType* type) override;
  void Present(IMediaSample* sample, const CMediaType& type) override;

 private:
  std::atomic<unsigned long long> packets_{0};
  std::atomic<unsigned long long> bytes_{0};
  mutable std::mutex lock_;
  FILE* file_ = nullptr;
  bool started_ = false;
  unsigned long long extendedHighest_ = 0;
  unsigned long long first_ = 0;
  unsigned long long counted_ = 0;
};
