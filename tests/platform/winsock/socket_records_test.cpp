// What Winsock keeps about a socket follows the socket, not its descriptor number: a socket
// made here is known until closesocket (and looked up without a system call, since every
// datagram a receiver reads passes through the lookup), one made around Winsock (a WinINet
// request's, by libcurl) is checked on every call, as libcurl may close it and reuse the
// number without Winsock seeing it.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include "support/raw_descriptors.h"
#include "support/socket_helpers.h"

namespace {

using winsock_test::AddressLength;
using winsock_test::BoundSocket;
using winsock_test::Loopback;
using winsock_test::PortOf;

int ReceiveError(SOCKET s) {
  char buffer[16];
  SOCKADDR_STORAGE from{};
  int length = sizeof from;
  if (recvfrom(s, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length) != SOCKET_ERROR) return 0;
  return WSAGetLastError();
}

TEST(SocketRecords, ANumberClosesocketFreedIsANewSocketWhenMadeAgain) {
  SOCKET first = BoundSocket(AF_INET, SOCK_DGRAM).Release();
  ASSERT_NE(first, INVALID_SOCKET);
  closesocket(first);
  SOCKET second = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_NE(second, INVALID_SOCKET);
  if (second != first) {
    closesocket(second);
    GTEST_SKIP() << "the number was not reused";
  }
  // The first one was bound; the new one is not, and Windows refuses to receive on it.
  EXPECT_EQ(ReceiveError(second), WSAEINVAL);
  closesocket(second);
}

TEST(SocketRecords, ASocketMadeAroundWinsockIsToldFromTheNextOnItsNumber) {
  const int raw = winsock_test::RawUdpSocket();
  ASSERT_GE(raw, 0);
  const SOCKET adopted = static_cast<SOCKET>(raw);
  const SOCKADDR_STORAGE any = Loopback(AF_INET, 0);
  ASSERT_EQ(bind(adopted, reinterpret_cast<const sockaddr*>(&any), AddressLength(AF_INET)), 0);
  const SOCKADDR_STORAGE to = Loopback(AF_INET, PortOf(adopted));
  const SOCKET sender = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_EQ(sendto(sender, "x", 1, 0, reinterpret_cast<const sockaddr*>(&to), AddressLength(AF_INET)), 1);
  EXPECT_EQ(ReceiveError(adopted), 0);  // Winsock now knows it as bound
  // libcurl's way: closed and a new one made, Winsock told nothing.
  winsock_test::RawClose(raw);
  const int next = winsock_test::RawUdpSocket();
  ASSERT_GE(next, 0);
  winsock_test::RawSetNonBlocking(next);  // a stale "bound" would not hang the test
  if (next != raw) {
    winsock_test::RawClose(next);
    closesocket(sender);
    GTEST_SKIP() << "the number was not reused";
  }
  EXPECT_EQ(ReceiveError(static_cast<SOCKET>(next)), WSAEINVAL);
  winsock_test::RawClose(next);
  closesocket(sender);
}

}  // namespace
