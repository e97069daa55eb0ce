/*
 * Binds an even UDP port for RTP and the next one for RTCP, trying candidates until both are free.
 * OpenPortPair gets each socket from BoundSocket, which sets the port through WithPort, and
 * enlarges the RTP socket's buffer once the pair is complete. The pair then owns both descriptors
 * until Close.
 */
#include "udp_ports.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstring>

#include "rtsp_log.h"

namespace lumora_rtsp {
namespace {

constexpr int kReceiveBufferBytes = 4 << 20;
constexpr int kPairsTried = 500;

// Returns -1 on any failure, with nothing left open. Port 0 lets the system choose, and PortOf
// then reads the choice back.
int BoundSocket(const sockaddr_storage& local, int port) {
  sockaddr_storage address{};
  const socklen_t length = WithPort(local, port, address);
  if (length == 0) return -1;
  const int fd = socket(address.ss_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int PortOf(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
}

// A key-frame burst of a camera fills the default buffer in a moment: ask for 4 MiB, beyond
// the system's limit where the process may (SO_RCVBUFFORCE), and log what was granted.
void EnlargeReceiveBuffer(int fd, int port) {
  int asked = kReceiveBufferBytes;
  if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &asked, sizeof asked) != 0)
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &asked, sizeof asked);
  int granted = 0;
  socklen_t length = sizeof granted;
  getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &granted, &length);
  // Linux reports twice the size set, the other half being its own bookkeeping.
  Log("UDP port %d: receive buffer of %d bytes granted (%d asked)", port, granted / 2, asked);
}

}  // namespace

// May be called repeatedly: the descriptors go back to -1, so none is closed twice.
void UdpPortPair::Close() {
  if (rtpFd >= 0) close(rtpFd);
  if (rtcpFd >= 0) close(rtcpFd);
  rtpFd = rtcpFd = -1;
  rtpPort = 0;
}

// Takes the port in host byte order.
socklen_t WithPort(const sockaddr_storage& address, int port, sockaddr_storage& out) {
  out = address;
  if (address.ss_family == AF_INET) {
    reinterpret_cast<sockaddr_in*>(&out)->sin_port = htons(static_cast<uint16_t>(port));
    return sizeof(sockaddr_in);
  }
  if (address.ss_family == AF_INET6) {
    reinterpret_cast<sockaddr_in6*>(&out)->sin6_port = htons(static_cast<uint16_t>(port));
    return sizeof(sockaddr_in6);
  }
  return 0;
}

Failure OpenPortPair(const sockaddr_storage& local, uint16_t firstPort, UdpPortPair& pair) {
  pair.Close();
  for (int attempt = 0; attempt < kPairsTried; ++attempt) {
    int port = 0;
    if (firstPort != 0) {
      port = firstPort + 2 * attempt;
      // Past the top the search goes on from 1024: with firstPort 65000, attempt 267 tries 65534
      // and attempt 268 gives 65536, which becomes 1026.
      if (port > 65534) port = 1024 + (port - 65534) % 60000;
      port &= ~1;
    }
    const int rtp = BoundSocket(local, port);
    if (rtp < 0) continue;
    const int rtp_port = PortOf(rtp);
    // A port picked by the system may be odd; it is then given up like one whose neighbour is
    // taken, and the next attempt asks again.
    const int rtcp = (rtp_port % 2 == 0 && rtp_port < 65535) ? BoundSocket(local, rtp_port + 1) : -1;
    if (rtcp < 0) {
      close(rtp);
      continue;
    }
    pair.rtpFd = rtp;
    pair.rtcpFd = rtcp;
    pair.rtpPort = rtp_port;
    EnlargeReceiveBuffer(rtp, rtp_port);
    return Failure::kNone;
  }
  Log("no free UDP port pair from %u", firstPort);
  return Failure::kNoResources;
}

}  // namespace lumora_rtsp
