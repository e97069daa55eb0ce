/*
 * Opens the camera's listening and datagram sockets on the loopback address and writes to them.
 * Port 0 lets the kernel choose, and PortOf reads the choice back for the caller. Failures come
 * back as -1 or false, with any descriptor opened on the way closed again.
 */
#include "camera_net.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rtsp_camera {
namespace {

// The length has to fit the address family, because it is passed to bind along with the address.
Endpoint Loopback(bool ipv6, int port) {
  Endpoint endpoint;
  if (ipv6) {
    auto* address = reinterpret_cast<sockaddr_in6*>(&endpoint.address);
    address->sin6_family = AF_INET6;
    address->sin6_addr = in6addr_loopback;
    address->sin6_port = htons(static_cast<uint16_t>(port));
    endpoint.length = sizeof(sockaddr_in6);
  } else {
    auto* address = reinterpret_cast<sockaddr_in*>(&endpoint.address);
    address->sin_family = AF_INET;
    address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address->sin_port = htons(static_cast<uint16_t>(port));
    endpoint.length = sizeof(sockaddr_in);
  }
  return endpoint;
}

int PortOf(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  return address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                                       : ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

}  // namespace

int ListenTcp(bool ipv6, int* port) {
  const int fd = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  const Endpoint endpoint = Loopback(ipv6, 0);
  // The port is written only on success, so a caller must check the descriptor first.
  if (bind(fd, reinterpret_cast<const sockaddr*>(&endpoint.address), endpoint.length) != 0 || listen(fd, 8) != 0) {
    close(fd);
    return -1;
  }
  *port = PortOf(fd);
  return fd;
}

int BindUdp(bool ipv6, int port, int* bound) {
  const int fd = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const Endpoint endpoint = Loopback(ipv6, port);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&endpoint.address), endpoint.length) != 0) {
    close(fd);
    return -1;
  }
  *bound = PortOf(fd);
  return fd;
}

// The kernel cannot be asked for a pair, so this takes any free port and keeps it if it is even
// and its neighbour can be bound too. On success the caller owns both descriptors; on failure the
// outputs are untouched.
bool BindUdpPair(bool ipv6, int* even, int* odd, int* port) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    int first = 0;
    int fd = BindUdp(ipv6, 0, &first);
    if (fd < 0) return false;
    // 40001 is given back and another port drawn; 40000 is kept and 40001 tried next.
    if (first % 2 != 0 || first >= 65534) {
      close(fd);
      continue;
    }
    int second = 0;
    const int next = BindUdp(ipv6, first + 1, &second);
    if (next < 0) {
      close(fd);
      continue;
    }
    *even = fd;
    *odd = next;
    *port = first;
    return true;
  }
  return false;
}

Endpoint WithPort(const Endpoint& peer, int port) {
  // Works on a copy, so the peer's address and length are kept and only the port differs.
  Endpoint endpoint = peer;
  if (endpoint.address.ss_family == AF_INET6)
    reinterpret_cast<sockaddr_in6*>(&endpoint.address)->sin6_port = htons(static_cast<uint16_t>(port));
  else
    reinterpret_cast<sockaddr_in*>(&endpoint.address)->sin_port = htons(static_cast<uint16_t>(port));
  return endpoint;
}

bool SendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed connection
    // into an error instead of a SIGPIPE that would end the process.
    const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

void CloseSocket(int* fd) {
  // The descriptor becomes -1 afterwards, so a second call does nothing.
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

}  // namespace rtsp_camera
