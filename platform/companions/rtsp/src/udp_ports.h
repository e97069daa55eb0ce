// The client's UDP port pair of one stream (RTP on an even port, RTCP on the next, RFC 3550
// section 11), bound to the local address of the RTSP connection.
#pragma once

#include <sys/socket.h>

#include <cstdint>

#include "rtsp_failure.h"

namespace lumora_rtsp {

struct UdpPortPair {
  int rtpFd = -1;
  int rtcpFd = -1;
  int rtpPort = 0;

  void Close();
};

// Binds the first free pair at or above `firstPort` (0: a pair the system picks) on `local`,
// with an RTP receive buffer of at least 4 MiB where the system grants it (the size granted
// goes to the log).
Failure OpenPortPair(const sockaddr_storage& local, uint16_t firstPort, UdpPortPair& pair);

// `address` with its port set to `port`, and its length (0 for a family other than IP).
socklen_t WithPort(const sockaddr_storage& address, int port, sockaddr_storage& out);

}  // namespace lumora_rtsp
