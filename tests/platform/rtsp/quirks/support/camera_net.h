// The camera's sockets: a TCP listener and UDP sockets on loopback (IPv4 or IPv6).
#pragma once

#include <sys/socket.h>

#include <string>

namespace rtsp_camera {

struct Endpoint {
  sockaddr_storage address{};
  socklen_t length = 0;
};

// A listening TCP socket on 127.0.0.1 or ::1 with a free port; -1 on failure.
int ListenTcp(bool ipv6, int* port);
// A UDP socket on loopback at `port` (0: any); -1 when taken.
int BindUdp(bool ipv6, int port, int* bound);
// Two UDP sockets at an even port and the next one.
bool BindUdpPair(bool ipv6, int* even, int* odd, int* port);
Endpoint WithPort(const Endpoint& peer, int port);
// Writes all of `data`; false when the connection is gone.
bool SendAll(int fd, const std::string& data);
void CloseSocket(int* fd);

}  // namespace rtsp_camera
