// Small helpers for the Winsock tests: sockets and events that close themselves, loopback
// addresses of either family, bound and connected sockets.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>

namespace winsock_test {

class ScopedSocket {
 public:
  explicit ScopedSocket(SOCKET s = INVALID_SOCKET) : s_(s) {}
  ~ScopedSocket() { Reset(); }
  ScopedSocket(ScopedSocket&& other) noexcept : s_(other.Release()) {}
  ScopedSocket& operator=(ScopedSocket&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  SOCKET get() const { return s_; }
  SOCKET Release() {
    SOCKET s = s_;
    s_ = INVALID_SOCKET;
    return s;
  }
  void Reset(SOCKET s = INVALID_SOCKET) {
    if (s_ != INVALID_SOCKET) closesocket(s_);
    s_ = s;
  }

 private:
  SOCKET s_;
};

class ScopedEvent {
 public:
  explicit ScopedEvent(WSAEVENT event) : event_(event) {}
  ~ScopedEvent() {
    if (event_ != WSA_INVALID_EVENT) WSACloseEvent(event_);
  }
  ScopedEvent(const ScopedEvent&) = delete;
  ScopedEvent& operator=(const ScopedEvent&) = delete;
  WSAEVENT get() const { return event_; }

 private:
  WSAEVENT event_;
};

// The loopback address of the family (AF_INET or AF_INET6) at `port` (host order).
SOCKADDR_STORAGE Loopback(int af, u_short port);
int AddressLength(int af);
// The port (host order) a socket is bound to, 0 on failure.
u_short PortOf(SOCKET s);
// A socket of the family bound to loopback at an ephemeral port.
ScopedSocket BoundSocket(int af, int type);

struct TcpPair {
  ScopedSocket client;
  ScopedSocket server;
};
// A connected loopback TCP pair (blocking sockets).
TcpPair ConnectedPair(int af);

std::string FamilyName(int af);

}  // namespace winsock_test
