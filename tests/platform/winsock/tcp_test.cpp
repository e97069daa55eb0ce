/*
 * Covers TCP over loopback for both address families, then what closesocket does to a call blocked
 * in another thread. The family tests run once for IPv4 and once for IPv6 and mostly start from a
 * connected pair. The close tests start a blocking call on a second thread, close the socket from
 * the first and join before looking at the result. Errors are per thread, so that second thread
 * must read its own.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "support/socket_helpers.h"

namespace {

using winsock_test::AddressLength;
using winsock_test::BoundSocket;
using winsock_test::ConnectedPair;
using winsock_test::Loopback;
using winsock_test::PortOf;
using winsock_test::ScopedSocket;

class TcpLoopback : public ::testing::TestWithParam<int> {};

TEST_P(TcpLoopback, AcceptsAConnectionAndNamesBothEnds) {
  const int af = GetParam();
  ScopedSocket listener = BoundSocket(af, SOCK_STREAM);
  ASSERT_EQ(0, listen(listener.get(), SOMAXCONN));
  ScopedSocket client(socket(af, SOCK_STREAM, IPPROTO_TCP));
  const SOCKADDR_STORAGE to = Loopback(af, PortOf(listener.get()));
  ASSERT_EQ(0, connect(client.get(), reinterpret_cast<const sockaddr*>(&to), AddressLength(af)))
      << WSAGetLastError();

  SOCKADDR_STORAGE peer{};
  int peer_length = sizeof(peer);
  ScopedSocket server(accept(listener.get(), reinterpret_cast<sockaddr*>(&peer), &peer_length));
  ASSERT_NE(INVALID_SOCKET, server.get()) << WSAGetLastError();
  EXPECT_EQ(af, peer.ss_family);
  EXPECT_EQ(AddressLength(af), peer_length);
  // Either address structure can be read through SOCKADDR_IN here, as the port sits at the same
  // offset in both.
  EXPECT_EQ(PortOf(client.get()), ntohs(reinterpret_cast<SOCKADDR_IN*>(&peer)->sin_port));

  SOCKADDR_STORAGE named{};
  int named_length = sizeof(named);
  ASSERT_EQ(0, getpeername(client.get(), reinterpret_cast<sockaddr*>(&named), &named_length));
  EXPECT_EQ(PortOf(listener.get()), ntohs(reinterpret_cast<SOCKADDR_IN*>(&named)->sin_port));
}

TEST_P(TcpLoopback, CarriesBytesBothWaysAndEndsWithAShutdown) {
  winsock_test::TcpPair pair = ConnectedPair(GetParam());
  ASSERT_NE(INVALID_SOCKET, pair.server.get());
  ASSERT_EQ(7, send(pair.client.get(), "request", 7, 0));
  char buffer[16] = {};
  // Asks for exactly 7 bytes and waits for all of them, since a stream may deliver fewer at a
  // time. The zeroed buffer then ends the string for the comparison.
  ASSERT_EQ(7, recv(pair.server.get(), buffer, 7, MSG_WAITALL));
  EXPECT_STREQ("request", buffer);
  ASSERT_EQ(5, send(pair.server.get(), "reply", 5, 0));

  // Ends just the client's sending direction. The server's reply was sent before this and is still
  // waiting to be read.
  ASSERT_EQ(0, shutdown(pair.client.get(), SD_SEND));
  // The peer reads to the end of the stream, then 0.
  std::memset(buffer, 0, sizeof(buffer));
  EXPECT_EQ(0, recv(pair.server.get(), buffer, sizeof(buffer), 0));
  // The half-closed end still receives.
  ASSERT_EQ(5, recv(pair.client.get(), buffer, sizeof(buffer), 0));
  EXPECT_STREQ("reply", buffer);
  // And can no longer send.
  EXPECT_EQ(SOCKET_ERROR, send(pair.client.get(), "x", 1, 0));
  EXPECT_EQ(WSAESHUTDOWN, WSAGetLastError());
}

TEST_P(TcpLoopback, SendToAClosedPeerFailsWithoutASignal) {
  winsock_test::TcpPair pair = ConnectedPair(GetParam());
  ASSERT_NE(INVALID_SOCKET, pair.server.get());
  // Lingering switched on with zero seconds makes the close drop the connection with a reset
  // instead of an orderly end.
  const LINGER abort{1, 0};
  ASSERT_EQ(0, setsockopt(pair.server.get(), SOL_SOCKET, SO_LINGER,
                          reinterpret_cast<const char*>(&abort), sizeof(abort)));
  pair.server.Reset();
  // The reset arrives at once on loopback; the next calls see it instead of a SIGPIPE.
  char buffer[4];
  EXPECT_EQ(SOCKET_ERROR, recv(pair.client.get(), buffer, sizeof(buffer), 0));
  EXPECT_EQ(WSAECONNRESET, WSAGetLastError());
  int result = 0;
  // Stops at the first failure and allows up to three tries, as a send may still be accepted
  // before the error shows.
  for (int i = 0; i < 3 && result != SOCKET_ERROR; ++i) result = send(pair.client.get(), "x", 1, 0);
  EXPECT_EQ(SOCKET_ERROR, result);
}

INSTANTIATE_TEST_SUITE_P(Families, TcpLoopback, ::testing::Values(AF_INET, AF_INET6),
                         [](const auto& info) { return winsock_test::FamilyName(info.param); });

// A safety net: a call that closesocket fails to end gives up with WSAETIMEDOUT instead
// of hanging the test.
void GiveUpAfterAWhile(SOCKET s) {
  // 20 seconds. WSAETIMEDOUT is not among the errors kEndedByClose accepts, so running into this
  // limit fails the test.
  const DWORD timeout_ms = 20000;
  ASSERT_EQ(0, setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout_ms),
                          sizeof(timeout_ms)));
}

// Windows ends a call blocked on a socket that another thread closes with WSAEINTR (a call
// that had not started yet finds no socket).
const auto kEndedByClose = ::testing::AnyOf(WSAEINTR, WSAENOTSOCK);

TEST(CloseSocket, EndsARecvBlockedInAnotherThread) {
  ScopedSocket receiver = BoundSocket(AF_INET, SOCK_DGRAM);
  GiveUpAfterAWhile(receiver.get());
  // Release gives up ownership, so the closesocket below is the only close. Otherwise the
  // destructor would close the same number again.
  const SOCKET s = receiver.Release();
  std::atomic<int> result{0};
  std::atomic<int> error{0};
  std::thread blocked([&] {
    char buffer[16];
    result = recv(s, buffer, sizeof(buffer), 0);
    error = WSAGetLastError();
  });
  // Gives the thread time to block in recv. Should it be slower than that, it finds the socket
  // closed and WSAENOTSOCK is accepted as well.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Non-fatal, so that the join is reached whatever it returns.
  EXPECT_EQ(0, closesocket(s));
  blocked.join();
  EXPECT_EQ(SOCKET_ERROR, result.load());
  EXPECT_THAT(error.load(), kEndedByClose);
}

TEST(CloseSocket, EndsAnAcceptBlockedInAnotherThread) {
  ScopedSocket listener = BoundSocket(AF_INET6, SOCK_STREAM);
  ASSERT_EQ(0, listen(listener.get(), 1));
  GiveUpAfterAWhile(listener.get());
  const SOCKET s = listener.Release();
  // Starts at 0, which differs from INVALID_SOCKET, so the check below passes only if accept
  // really returned a failure.
  std::atomic<SOCKET> accepted{0};
  std::atomic<int> error{0};
  std::thread blocked([&] {
    accepted = accept(s, nullptr, nullptr);
    error = WSAGetLastError();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(0, closesocket(s));
  blocked.join();
  EXPECT_EQ(INVALID_SOCKET, accepted.load());
  EXPECT_THAT(error.load(), kEndedByClose);
}

}  // namespace
