/*
 * Checks that failing Winsock calls give the error numbers Windows uses. Each function in the
 * table prepares its sockets, makes one call that must fail and returns the error, or 0 if the
 * call succeeded, which no row expects. WinsockErrors runs the rows one by one and compares the
 * numbers. The return value is worked out before the local sockets are destroyed, so their
 * clean-up cannot change it.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "support/socket_helpers.h"

namespace {

using winsock_test::AddressLength;
using winsock_test::BoundSocket;
using winsock_test::Loopback;
using winsock_test::PortOf;
using winsock_test::ScopedSocket;

// Each case runs a call that must fail, and answers WSAGetLastError right after it.
struct ErrorCase {
  const char* name;
  // A std::function lets the table hold plain functions as well as lambdas that fix an argument.
  std::function<int()> failing_call;
  // The rows give plain numbers, so the values themselves are tested; a WSAE name would follow
  // whatever the header defines.
  int expected;
};

// The result is computed as the argument, so the error is read directly after the call. An
// unexpected success becomes 0 and fails the comparison.
int LastErrorAfter(int result) { return result == SOCKET_ERROR ? WSAGetLastError() : 0; }

// Binds to get a free port number, then gives the socket up on return, so that nothing listens
// there.
u_short ClosedPort(int af, int type) {
  ScopedSocket s = BoundSocket(af, type);
  return PortOf(s.get());
}

int ConnectRefused() {
  const u_short port = ClosedPort(AF_INET, SOCK_STREAM);
  ScopedSocket s(socket(AF_INET, SOCK_STREAM, 0));
  const SOCKADDR_STORAGE to = Loopback(AF_INET, port);
  return LastErrorAfter(
      connect(s.get(), reinterpret_cast<const sockaddr*>(&to), AddressLength(AF_INET)));
}

int SendOnClosedSocket() {
  ScopedSocket s = BoundSocket(AF_INET, SOCK_DGRAM);
  // Takes the handle out of its owner, since the socket is closed by hand on the next line and the
  // number is still needed afterwards.
  const SOCKET closed = s.Release();
  closesocket(closed);
  return LastErrorAfter(send(closed, "x", 1, 0));
}

int RecvOnInvalidSocket() {
  char buffer[4];
  return LastErrorAfter(recv(INVALID_SOCKET, buffer, sizeof(buffer), 0));
}

int RecvOnAFile() {
  // Supplies a descriptor that is open but not a socket, unlike the invalid handle in the test
  // above.
  FILE* file = std::tmpfile();
  char buffer[4];
  // Kept in a variable because closing the file comes before the return and could change the last
  // error.
  const int error = LastErrorAfter(recv(static_cast<SOCKET>(fileno(file)), buffer, 4, 0));
  std::fclose(file);
  return error;
}

int SecondBind(int type) {
  ScopedSocket first = BoundSocket(AF_INET, type);
  // A stream socket also listens, so the second bind meets a port in active use.
  if (type == SOCK_STREAM) listen(first.get(), 1);
  ScopedSocket second(socket(AF_INET, type, 0));
  const SOCKADDR_STORAGE at = Loopback(AF_INET, PortOf(first.get()));
  return LastErrorAfter(
      bind(second.get(), reinterpret_cast<const sockaddr*>(&at), AddressLength(AF_INET)));
}

int ExclusiveSecondBind() {
  ScopedSocket first(socket(AF_INET6, SOCK_DGRAM, 0));
  const BOOL on = TRUE;
  // Must come before the bind to have an effect on it.
  setsockopt(first.get(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on),
             sizeof(on));
  // Port 0 lets the system choose; the second socket then asks for the port that was chosen.
  const SOCKADDR_STORAGE any = Loopback(AF_INET6, 0);
  bind(first.get(), reinterpret_cast<const sockaddr*>(&any), AddressLength(AF_INET6));
  ScopedSocket second(socket(AF_INET6, SOCK_DGRAM, 0));
  const SOCKADDR_STORAGE at = Loopback(AF_INET6, PortOf(first.get()));
  return LastErrorAfter(
      bind(second.get(), reinterpret_cast<const sockaddr*>(&at), AddressLength(AF_INET6)));
}

int ShortDatagramBuffer() {
  ScopedSocket receiver = BoundSocket(AF_INET, SOCK_DGRAM);
  ScopedSocket sender(socket(AF_INET, SOCK_DGRAM, 0));
  const SOCKADDR_STORAGE to = Loopback(AF_INET, PortOf(receiver.get()));
  // Sending from an unbound socket gives it a local port, which the check on the sender's address
  // relies on.
  sendto(sender.get(), "0123456789", 10, 0, reinterpret_cast<const sockaddr*>(&to),
         AddressLength(AF_INET));
  // Room for 4 of the 10 bytes sent, so the datagram is cut and the call fails with 10040.
  char buffer[4] = {};
  SOCKADDR_IN from{};
  int from_length = sizeof(from);
  const int error = LastErrorAfter(recvfrom(receiver.get(), buffer, sizeof(buffer), 0,
                                            reinterpret_cast<sockaddr*>(&from), &from_length));
  // Windows fills the buffer and the sender's address before it fails.
  EXPECT_EQ(0, std::memcmp(buffer, "0123", 4));
  EXPECT_EQ(PortOf(sender.get()), ntohs(from.sin_port));
  return error;
}

int NonBlockingRecvWithoutData() {
  ScopedSocket s = BoundSocket(AF_INET6, SOCK_DGRAM);
  u_long on = 1;
  // Without this the recv would wait for ever, as nobody sends to the socket.
  ioctlsocket(s.get(), FIONBIO, &on);
  char buffer[4];
  return LastErrorAfter(recv(s.get(), buffer, sizeof(buffer), 0));
}

int ReceiveTimeout() {
  ScopedSocket s = BoundSocket(AF_INET, SOCK_DGRAM);
  // Windows takes this timeout as a DWORD in milliseconds, not as a timeval.
  const DWORD timeout_ms = 50;
  setsockopt(s.get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout_ms),
             sizeof(timeout_ms));
  char buffer[4];
  return LastErrorAfter(recv(s.get(), buffer, sizeof(buffer), 0));
}

int RecvFromUnbound() {
  // Neither bound nor used for sending, so it has no local address to receive on; the result is
  // 10022 and not a wait.
  ScopedSocket s(socket(AF_INET, SOCK_DGRAM, 0));
  char buffer[4];
  SOCKADDR_IN from;
  int from_length = sizeof(from);
  return LastErrorAfter(recvfrom(s.get(), buffer, sizeof(buffer), 0,
                                 reinterpret_cast<sockaddr*>(&from), &from_length));
}

int RecvOnUnconnectedStream() {
  ScopedSocket s(socket(AF_INET, SOCK_STREAM, 0));
  char buffer[4];
  return LastErrorAfter(recv(s.get(), buffer, sizeof(buffer), 0));
}

int SendAfterShutdown() {
  winsock_test::TcpPair pair = winsock_test::ConnectedPair(AF_INET);
  // Closes only the sending direction; the socket stays open, so the error is 10058 and not 10038.
  shutdown(pair.client.get(), SD_SEND);
  return LastErrorAfter(send(pair.client.get(), "x", 1, 0));
}

int BindToForeignAddress() {
  ScopedSocket s(socket(AF_INET, SOCK_DGRAM, 0));
  SOCKADDR_IN at{};
  at.sin_family = AF_INET;
  // Belongs to a block reserved for documentation, so no interface of the machine is expected to
  // have it.
  at.sin_addr.s_addr = inet_addr("192.0.2.1");
  return LastErrorAfter(bind(s.get(), reinterpret_cast<const sockaddr*>(&at), sizeof(at)));
}

int BindWithShortAddress() {
  ScopedSocket s(socket(AF_INET6, SOCK_DGRAM, 0));
  const SOCKADDR_STORAGE at = Loopback(AF_INET6, 0);
  // 16 bytes are enough for an IPv4 address but not for the 28 of an IPv6 one, though the storage
  // behind the pointer is large enough.
  return LastErrorAfter(bind(s.get(), reinterpret_cast<const sockaddr*>(&at), 16));
}

int UnknownFamily() {
  // A failed socket call returns INVALID_SOCKET, a SOCKET and not an int, so LastErrorAfter is not
  // used here.
  return socket(99, SOCK_DGRAM, 0) == INVALID_SOCKET ? WSAGetLastError() : 0;
}

int UnknownOption() {
  ScopedSocket s(socket(AF_INET, SOCK_DGRAM, 0));
  const int value = 1;
  return LastErrorAfter(
      setsockopt(s.get(), SOL_SOCKET, 0x7777, reinterpret_cast<const char*>(&value), 4));
}

int UnknownLevel() {
  ScopedSocket s(socket(AF_INET, SOCK_DGRAM, 0));
  const int value = 1;
  // The option is a real one, but the level is not: that gives 10022, while an unknown option at a
  // real level gives 10042.
  return LastErrorAfter(setsockopt(s.get(), 0x1234, SO_REUSEADDR,
                                   reinterpret_cast<const char*>(&value), 4));
}

int ListenOnDatagramSocket() {
  ScopedSocket s = BoundSocket(AF_INET, SOCK_DGRAM);
  // The socket is bound, so only its type stands in the way: 10045. The next function has the
  // right type but no bind, and gets 10022.
  return LastErrorAfter(listen(s.get(), 1));
}

int ListenUnbound() {
  ScopedSocket s(socket(AF_INET, SOCK_STREAM, 0));
  return LastErrorAfter(listen(s.get(), 1));
}

int ReuseWithExclusive() {
  ScopedSocket s(socket(AF_INET, SOCK_DGRAM, 0));
  const BOOL on = TRUE;
  // The order matters: exclusive use is set first, and the later request to share the address must
  // be refused.
  setsockopt(s.get(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on),
             sizeof(on));
  return LastErrorAfter(
      setsockopt(s.get(), SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), 4));
}

class WinsockErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(WinsockErrors, ReportTheNumberWindowsReports) {
  const ErrorCase& c = GetParam();
  // Clears what an earlier test left, so that an old error cannot be taken for this one.
  WSASetLastError(0);
  EXPECT_EQ(c.expected, c.failing_call());
}

// Four different misuses share 10022 and three bind conflicts share 10048, so the row's name, not
// the number, tells which call went wrong.
INSTANTIATE_TEST_SUITE_P(
    Table, WinsockErrors,
    ::testing::Values(
        ErrorCase{"ConnectRefused", ConnectRefused, 10061},
        ErrorCase{"SendOnClosedSocket", SendOnClosedSocket, 10038},
        ErrorCase{"RecvOnInvalidSocket", RecvOnInvalidSocket, 10038},
        ErrorCase{"RecvOnAFile", RecvOnAFile, 10038},
        ErrorCase{"SecondUdpBind", [] { return SecondBind(SOCK_DGRAM); }, 10048},
        ErrorCase{"SecondTcpBind", [] { return SecondBind(SOCK_STREAM); }, 10048},
        ErrorCase{"SecondBindOverExclusive", ExclusiveSecondBind, 10048},
        ErrorCase{"ShortDatagramBuffer", ShortDatagramBuffer, 10040},
        ErrorCase{"NonBlockingRecvWithoutData", NonBlockingRecvWithoutData, 10035},
        ErrorCase{"ReceiveTimeout", ReceiveTimeout, 10060},
        ErrorCase{"RecvFromUnbound", RecvFromUnbound, 10022},
        ErrorCase{"RecvOnUnconnectedStream", RecvOnUnconnectedStream, 10057},
        ErrorCase{"SendAfterShutdown", SendAfterShutdown, 10058},
        ErrorCase{"BindToForeignAddress", BindToForeignAddress, 10049},
        ErrorCase{"BindWithShortAddress", BindWithShortAddress, 10014},
        ErrorCase{"UnknownFamily", UnknownFamily, 10047},
        ErrorCase{"UnknownOption", UnknownOption, 10042},
        ErrorCase{"UnknownLevel", UnknownLevel, 10022},
        ErrorCase{"ListenOnDatagramSocket", ListenOnDatagramSocket, 10045},
        ErrorCase{"ListenUnbound", ListenUnbound, 10022},
        ErrorCase{"ReuseWithExclusive", ReuseWithExclusive, 10022}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
