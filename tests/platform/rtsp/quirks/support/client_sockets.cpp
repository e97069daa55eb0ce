/*
 * Reads two facts from /proc: which UDP sockets of this process are bound to given local ports,
 * with their receive buffers, and the system's cap for such buffers. The two functions share no
 * state, and a source that cannot be read gives an empty list or zero.
 */
#include "client_sockets.h"

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace rtsp_camera {

std::vector<UdpSocketSeen> UdpSocketsAt(const std::vector<int>& ports) {
  std::vector<UdpSocketSeen> found;
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return found;
  while (dirent* entry = readdir(folder)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    // Drops "." and "..", which are not numbers, and the descriptor opendir itself holds for this
    // listing.
    if (end == entry->d_name || *end != '\0' || fd == dirfd(folder)) continue;
    int type = 0;
    socklen_t length = sizeof type;
    // Files and pipes fail this call and TCP sockets report another type, so both are skipped.
    if (getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_DGRAM) continue;
    sockaddr_storage address{};
    length = sizeof address;
    if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
    int port = 0;
    if (address.ss_family == AF_INET) port = ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6) port = ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    if (std::find(ports.begin(), ports.end(), port) == ports.end()) continue;
    UdpSocketSeen seen;
    seen.port = port;
    length = sizeof seen.receiveBuffer;
    if (getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_RCVBUF, &seen.receiveBuffer, &length) == 0)
      found.push_back(seen);
  }
  closedir(folder);
  return found;
}

long ReceiveBufferCap() {
  std::ifstream file("/proc/sys/net/core/rmem_max");
  long cap = 0;
  return file >> cap ? cap : 0;
}

}  // namespace rtsp_camera
