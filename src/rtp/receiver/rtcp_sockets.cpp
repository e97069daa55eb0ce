#include "rtp/receiver/rtcp_sockets.h"

#include "rtp/receiver/udp_socket_steps.h"

namespace {

SOCKET Failed(SOCKET socket, int* error) {
  *error = WSAGetLastError();
  if (socket != INVALID_SOCKET) closesocket(socket);
  return INVALID_SOCKET;
}

// The port bound on the unspecified address of the family.
BOOL BindPort(SOCKET socket, BOOL ipv6, WORD port) {
  return ipv6 ? BindPassive6(socket, port) : BindUnspecified(socket, AF_INET, port);
}

}  // namespace

SOCKET OpenRtcpSendSocket(BOOL ipv6, BOOL multicast, LONG ttl, BOOL fixedSourcePort, WORD localPort, int* error) {
  SOCKET socket = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM, 0);
  if (socket == INVALID_SOCKET) return Failed(socket, error);
  if (multicast) {
    const int value = static_cast<int>(ttl);
    // An IPv6 socket takes the hop limit at its own level: the IPv4 time to live would leave
    // its multicast reports at the default hop limit of 1.
    const int level = ipv6 ? IPPROTO_IPV6 : IPPROTO_IP;
    const int option = ipv6 ? IPV6_MULTICAST_HOPS : IP_MULTICAST_TTL;
    if (setsockopt(socket, level, option, reinterpret_cast<const char*>(&value), sizeof value) != 0) {
      return Failed(socket, error);
    }
  }
  if (fixedSourcePort && !BindPort(socket, ipv6, localPort)) return Failed(socket, error);
  return socket;
}

SOCKET OpenRtcpReceiveSocket(BOOL ipv6, BOOL multicast, WORD port, const std::string& group, HANDLE event,
                             int* error) {
  SOCKET socket = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM, 0);
  if (socket == INVALID_SOCKET || !BindPort(socket, ipv6, port)) return Failed(socket, error);
  if (multicast) {
    IN6_ADDR group6{};
    const BOOL joined = ipv6 ? ResolveGroup6(group, 0, &group6) && JoinGroup6(socket, group6) : JoinGroup4(socket, group);
    if (!joined) return Failed(socket, error);
  }
  const int buffer = 65535;
  if (setsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&buffer), sizeof buffer) != 0 ||
      WSAEventSelect(socket, event, FD_READ) != 0) {
    return Failed(socket, error);
  }
  return socket;
}
