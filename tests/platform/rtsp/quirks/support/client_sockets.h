// The client's UDP sockets as the kernel holds them: the library runs in this process, so its
// sockets are among this process's descriptors, found by the local ports its SETUP asked.
#pragma once

#include <vector>

namespace rtsp_camera {

struct UdpSocketSeen {
  int port = 0;
  int receiveBuffer = 0;  // SO_RCVBUF as getsockopt gives it (Linux: twice what was granted)
};

// Every UDP socket of this process bound to one of `ports`.
std::vector<UdpSocketSeen> UdpSocketsAt(const std::vector<int>& ports);

// net.core.rmem_max: the most a process without privilege is granted; 0 when unreadable.
long ReceiveBufferCap();

}  // namespace rtsp_camera
