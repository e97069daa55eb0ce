/*
 * Builds the loopback addresses and sockets that the tests share. Binding to port 0 lets the
 * system choose a free port, which PortOf reads back for the peer to use. Failures come back as
 * port 0 or as a socket holding INVALID_SOCKET, so callers must check where it matters.
 */
#include "socket_helpers.h"

#include <cstring>

namespace winsock_test {

SOCKADDR_STORAGE Loopback(int af, u_short port) {
  SOCKADDR_STORAGE storage{};
  if (af == AF_INET) {
    auto* in = reinterpret_cast<SOCKADDR_IN*>(&storage);
    in->sin_family = AF_INET;
    in->sin_port = htons(port);
    in->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  } else {
    auto* in6 = reinterpret_cast<SOCKADDR_IN6*>(&storage);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(port);
    in6->sin6_addr = in6addr_loopback;
  }
  return storage;
}

int AddressLength(int af) { return af == AF_INET ? sizeof(SOCKADDR_IN) : sizeof(SOCKADDR_IN6); }

u_short PortOf(SOCKET s) {
  SOCKADDR_STORAGE storage{};
  int length = sizeof(storage);
  if (getsockname(s, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return 0;
  // sin_port and sin6_port sit at the same offset.
  return ntohs(reinterpret_cast<SOCKADDR_IN*>(&storage)->sin_port);
}

ScopedSocket BoundSocket(int af, int type) {
  ScopedSocket s(socket(af, type, 0));
  const SOCKADDR_STORAGE address = Loopback(af, 0);
  // A socket that cannot be bound is closed here, so the caller gets either a bound socket or
  // INVALID_SOCKET.
  if (s.get() != INVALID_SOCKET &&
      bind(s.get(), reinterpret_cast<const sockaddr*>(&address), AddressLength(af)) != 0) {
    s.Reset();
  }
  return s;
}

TcpPair ConnectedPair(int af) {
  TcpPair pair;
  ScopedSocket listener = BoundSocket(af, SOCK_STREAM);
  if (listener.get() == INVALID_SOCKET || listen(listener.get(), 1) != 0) return pair;
  pair.client = ScopedSocket(socket(af, SOCK_STREAM, 0));
  const SOCKADDR_STORAGE address = Loopback(af, PortOf(listener.get()));
  // One thread is enough: the system completes the handshake for a listening socket, so a blocking
  // connect returns before accept is called. The listener closes on return without affecting the
  // accepted socket.
  if (connect(pair.client.get(), reinterpret_cast<const sockaddr*>(&address), AddressLength(af)) !=
      0) {
    pair.client.Reset();
    return pair;
  }
  pair.server = ScopedSocket(accept(listener.get(), nullptr, nullptr));
  return pair;
}

std::string FamilyName(int af) { return af == AF_INET ? "IPv4" : "IPv6"; }

}  // namespace winsock_test
