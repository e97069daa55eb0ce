// A plain POSIX UDP socket that tells, for each datagram, the time to live (IPv4) or hop limit
// (IPv6) it arrived with and the wall-clock time of its arrival: what a receiver on the
// network sees of a sender's multicast settings and report times. Joins a group when given
// one (address reuse on, so that it shares the port with other members on the host).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rtp_sender_test {

struct HopDatagram {
  std::vector<uint8_t> bytes;
  int hops = -1;           // -1 when the system did not say
  uint64_t arrivalMs = 0;  // milliseconds since 1970 (UTC), as the kernel stamped the arrival
};

class HopReceiver {
 public:
  HopReceiver() = default;
  ~HopReceiver();
  HopReceiver(const HopReceiver&) = delete;
  HopReceiver& operator=(const HopReceiver&) = delete;

  // `ipv6` selects the family; `group` empty: unicast on the port.
  bool Open(bool ipv6, int port, const std::string& group);
  bool Receive(HopDatagram* datagram, int timeoutMs);

 private:
  int fd_ = -1;
  bool ipv6_ = false;
};

uint64_t WallClockMs();

}  // namespace rtp_sender_test
