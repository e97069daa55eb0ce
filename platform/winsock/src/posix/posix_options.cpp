#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "posix/posix_socket.h"

namespace lumora::posix {

namespace {

struct SystemOption {
  int level;
  int name;
};

SystemOption SystemOptionOf(IntOption option) {
  switch (option) {
    case IntOption::Debug: return {SOL_SOCKET, SO_DEBUG};
    case IntOption::AcceptConn: return {SOL_SOCKET, SO_ACCEPTCONN};
    case IntOption::ReuseAddr: return {SOL_SOCKET, SO_REUSEADDR};
    case IntOption::KeepAlive: return {SOL_SOCKET, SO_KEEPALIVE};
    case IntOption::DontRoute: return {SOL_SOCKET, SO_DONTROUTE};
    case IntOption::Broadcast: return {SOL_SOCKET, SO_BROADCAST};
    case IntOption::OobInline: return {SOL_SOCKET, SO_OOBINLINE};
    case IntOption::SendBuffer: return {SOL_SOCKET, SO_SNDBUF};
    case IntOption::ReceiveBuffer: return {SOL_SOCKET, SO_RCVBUF};
    case IntOption::SendLowWater: return {SOL_SOCKET, SO_SNDLOWAT};
    case IntOption::ReceiveLowWater: return {SOL_SOCKET, SO_RCVLOWAT};
    case IntOption::Type: return {SOL_SOCKET, SO_TYPE};
    case IntOption::IpTos: return {IPPROTO_IP, IP_TOS};
    case IntOption::IpTtl: return {IPPROTO_IP, IP_TTL};
    case IntOption::IpMulticastTtl: return {IPPROTO_IP, IP_MULTICAST_TTL};
    case IntOption::IpMulticastLoop: return {IPPROTO_IP, IP_MULTICAST_LOOP};
    case IntOption::Ipv6UnicastHops: return {IPPROTO_IPV6, IPV6_UNICAST_HOPS};
    case IntOption::Ipv6MulticastIf: return {IPPROTO_IPV6, IPV6_MULTICAST_IF};
    case IntOption::Ipv6MulticastHops: return {IPPROTO_IPV6, IPV6_MULTICAST_HOPS};
    case IntOption::Ipv6MulticastLoop: return {IPPROTO_IPV6, IPV6_MULTICAST_LOOP};
    case IntOption::Ipv6V6Only: return {IPPROTO_IPV6, IPV6_V6ONLY};
    case IntOption::TcpNoDelay: return {IPPROTO_TCP, TCP_NODELAY};
    case IntOption::TcpMaxSegment: return {IPPROTO_TCP, TCP_MAXSEG};
    case IntOption::TcpKeepIdle: return {IPPROTO_TCP, TCP_KEEPIDLE};
    case IntOption::TcpKeepInterval: return {IPPROTO_TCP, TCP_KEEPINTVL};
    case IntOption::TcpKeepCount: return {IPPROTO_TCP, TCP_KEEPCNT};
  }
  return {SOL_SOCKET, -1};
}

bool IsBufferSize(IntOption option) {
  return option == IntOption::SendBuffer || option == IntOption::ReceiveBuffer;
}

int SetBufferSize(int fd, IntOption option, int value) {
  // Windows takes any size it is given, while Linux caps SO_RCVBUF at net.core.rmem_max
  // (SO_SNDBUF at wmem_max); the FORCE forms lift that cap where the process may.
  const int force = option == IntOption::ReceiveBuffer ? SO_RCVBUFFORCE : SO_SNDBUFFORCE;
  if (::setsockopt(fd, SOL_SOCKET, force, &value, sizeof(value)) == 0) return 0;
  const SystemOption plain = SystemOptionOf(option);
  return ::setsockopt(fd, plain.level, plain.name, &value, sizeof(value));
}

}  // namespace

int SetIntOption(int fd, IntOption option, int value) {
  if (IsBufferSize(option)) return SetBufferSize(fd, option, value);
  const SystemOption system = SystemOptionOf(option);
  return ::setsockopt(fd, system.level, system.name, &value, sizeof(value));
}

int GetIntOption(int fd, IntOption option, int* value) {
  const SystemOption system = SystemOptionOf(option);
  socklen_t length = sizeof(*value);
  *value = 0;
  if (::getsockopt(fd, system.level, system.name, value, &length) != 0) return -1;
  // Linux doubles a buffer size for its bookkeeping and reports the doubled value; Windows
  // reports the size that was set.
  if (IsBufferSize(option)) *value /= 2;
  return 0;
}

int SetLinger(int fd, bool on, int seconds) {
  const ::linger value{on ? 1 : 0, seconds};
  return ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &value, sizeof(value));
}

int GetLinger(int fd, bool* on, int* seconds) {
  ::linger value{};
  socklen_t length = sizeof(value);
  if (::getsockopt(fd, SOL_SOCKET, SO_LINGER, &value, &length) != 0) return -1;
  *on = value.l_onoff != 0;
  *seconds = value.l_linger;
  return 0;
}

int SetTimeout(int fd, Direction direction, uint32_t milliseconds) {
  const int name = direction == Direction::Receive ? SO_RCVTIMEO : SO_SNDTIMEO;
  const timeval value{static_cast<time_t>(milliseconds / 1000),
                      static_cast<suseconds_t>((milliseconds % 1000) * 1000)};
  return ::setsockopt(fd, SOL_SOCKET, name, &value, sizeof(value));
}

int GetTimeout(int fd, Direction direction, uint32_t* milliseconds) {
  const int name = direction == Direction::Receive ? SO_RCVTIMEO : SO_SNDTIMEO;
  timeval value{};
  socklen_t length = sizeof(value);
  if (::getsockopt(fd, SOL_SOCKET, name, &value, &length) != 0) return -1;
  *milliseconds = static_cast<uint32_t>(value.tv_sec * 1000 + value.tv_usec / 1000);
  return 0;
}

int SetMulticastInterface4(int fd, const uint8_t address[4], uint32_t index) {
  ip_mreqn request{};
  std::memcpy(&request.imr_address, address, 4);
  request.imr_ifindex = static_cast<int>(index);
  return ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &request, sizeof(request));
}

int GetMulticastInterface4(int fd, uint8_t address[4]) {
  in_addr value{};
  socklen_t length = sizeof(value);
  if (::getsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &value, &length) != 0) return -1;
  std::memcpy(address, &value, 4);
  return 0;
}

int ChangeMembership4(int fd, bool join, const uint8_t group[4], const uint8_t interface[4],
                      uint32_t index) {
  ip_mreqn request{};
  std::memcpy(&request.imr_multiaddr, group, 4);
  std::memcpy(&request.imr_address, interface, 4);
  request.imr_ifindex = static_cast<int>(index);
  return ::setsockopt(fd, IPPROTO_IP, join ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP, &request,
                      sizeof(request));
}

int ChangeMembership6(int fd, bool join, const uint8_t group[16], uint32_t index) {
  ipv6_mreq request{};
  std::memcpy(&request.ipv6mr_multiaddr, group, 16);
  request.ipv6mr_interface = index;
  return ::setsockopt(fd, IPPROTO_IPV6, join ? IPV6_ADD_MEMBERSHIP : IPV6_DROP_MEMBERSHIP,
                      &request, sizeof(request));
}

}  // namespace lumora::posix
