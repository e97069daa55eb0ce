#include "rtp/receiver/rtcp_sockets.h"

#include "rtp/common/udp_destination.h"

namespace {

SOCKET Failed(SOCKET socket, int* error) {
  *error = WSAGetLastError();
  if (socket != INVALID_SOCKET) closesocket(socket);
  return INVALID_SOCKET;
}

int FamilyOf(BOOL ipv6) { return ipv6 ? AF_INET6 : AF_INET; }

}  // namespace

SOCKET OpenRtcpSendSocket(BOOL ipv6, BOOL multicast, LONG ttl, BOOL fixedSourcePort, WORD localPort, int* error) {
  SOCKET socket = ::socket(FamilyOf(ipv6), SOCK_DGRAM, 0);
  if (socket == INVALID_SOCKET) return Failed(socket, error);
  // An IPv6 socket takes the hop limit at its own level: the IPv4 time to live would leave its
  // multicast reports at the default hop limit of 1.
  if (multicast && !SetMulticastHops(socket, FamilyOf(ipv6), static_cast<int>(ttl))) return Failed(socket, error);
  if (fixedSourcePort && !BindUnspecifiedAddress(socket, FamilyOf(ipv6), localPort)) return Failed(socket, error);
  return socket;
}

SOCKET OpenRtcpReceiveSocket(BOOL ipv6, BOOL multicast, WORD port, const std::string& group, HANDLE event,
                             int* error) {
  SOCKET socket = ::socket(FamilyOf(ipv6), SOCK_DGRAM, 0);
  if (socket == INVALID_SOCKET || !BindUnspecifiedAddress(socket, FamilyOf(ipv6), port)) return Failed(socket, error);
  if (multicast && !JoinMulticastGroupText(socket, FamilyOf(ipv6), group.c_str())) return Failed(socket, error);
  const int buffer = 65535;
  if (setsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&buffer), sizeof buffer) != 0 ||
      WSAEventSelect(socket, event, FD_READ) != 0) {
    return Failed(socket, error);
  }
  return socket;
}
