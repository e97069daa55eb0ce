/*
 * Exercises select through its read, write and exception sets, and the fd_set macros on their own.
 * Each select test fills a set, makes the call and then reads the same set, because select
 * rewrites it to hold just the sockets that are ready. Datagrams over loopback make a socket
 * readable, while non-blocking connects drive the other two sets. The first argument is 0
 * throughout, since Winsock ignores it.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/socket_helpers.h"

namespace {

using winsock_test::AddressLength;
using winsock_test::BoundSocket;
using winsock_test::Loopback;
using winsock_test::PortOf;
using winsock_test::ScopedSocket;

// The sender is never bound, so sendto picks its port. It closes on return, but the datagram stays
// queued at the receiver.
void SendTo(SOCKET receiver, const char* text) {
  ScopedSocket sender(socket(AF_INET, SOCK_DGRAM, 0));
  const SOCKADDR_STORAGE to = Loopback(AF_INET, PortOf(receiver));
  sendto(sender.get(), text, static_cast<int>(std::strlen(text)), 0,
         reinterpret_cast<const sockaddr*>(&to), AddressLength(AF_INET));
}

TEST(Select, KeepsOnlyTheReadySocketsInTheSets) {
  ScopedSocket quiet = BoundSocket(AF_INET, SOCK_DGRAM);
  ScopedSocket busy = BoundSocket(AF_INET, SOCK_DGRAM);
  SendTo(busy.get(), "data");
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(quiet.get(), &readable);
  FD_SET(busy.get(), &readable);
  const timeval patience{10, 0};
  ASSERT_EQ(1, select(0, &readable, nullptr, nullptr, &patience));
  EXPECT_EQ(1u, readable.fd_count);
  EXPECT_TRUE(FD_ISSET(busy.get(), &readable));
  EXPECT_FALSE(FD_ISSET(quiet.get(), &readable));
}

TEST(Select, TimesOutWithEmptySets) {
  ScopedSocket quiet = BoundSocket(AF_INET, SOCK_DGRAM);
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(quiet.get(), &readable);
  // 20000 microseconds is 20 ms. Nothing is sent to the socket, so select returns 0 and takes it
  // out of the set.
  const timeval brief{0, 20000};
  EXPECT_EQ(0, select(0, &readable, nullptr, nullptr, &brief));
  EXPECT_EQ(0u, readable.fd_count);
}

TEST(Select, NullTimeoutWaitsForData) {
  ScopedSocket receiver = BoundSocket(AF_INET, SOCK_DGRAM);
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    SendTo(receiver.get(), "late");
  });
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(receiver.get(), &readable);
  // A non-fatal check, so the join below is still reached: leaving with the thread joinable would
  // terminate the process, and the thread uses receiver by reference.
  EXPECT_EQ(1, select(0, &readable, nullptr, nullptr, nullptr));
  later.join();
}

TEST(Select, ReportsAConnectionInTheWriteSetAndAFailedOneInTheExceptionSet) {
  ScopedSocket listener = BoundSocket(AF_INET, SOCK_STREAM);
  ASSERT_EQ(0, listen(listener.get(), 1));
  // Binding and then closing yields a port number that nothing listens on, so a connect to it is
  // refused.
  ScopedSocket closed = BoundSocket(AF_INET, SOCK_STREAM);
  const u_short closed_port = PortOf(closed.get());
  closed.Reset();

  for (bool refused : {false, true}) {
    ScopedSocket client(socket(AF_INET, SOCK_STREAM, 0));
    u_long on = 1;
    ioctlsocket(client.get(), FIONBIO, &on);
    const SOCKADDR_STORAGE to = Loopback(AF_INET, refused ? closed_port : PortOf(listener.get()));
    const int result =
        connect(client.get(), reinterpret_cast<const sockaddr*>(&to), AddressLength(AF_INET));
    // A non-blocking connect normally reports WSAEWOULDBLOCK and finishes in the background;
    // success at once is accepted too.
    if (result == SOCKET_ERROR) {
      ASSERT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
    }
    fd_set writable;
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(client.get(), &writable);
    FD_SET(client.get(), &failed);
    const timeval patience{10, 0};
    EXPECT_EQ(1, select(0, nullptr, &writable, &failed, &patience)) << "refused " << refused;
    EXPECT_EQ(refused ? 0u : 1u, writable.fd_count);
    EXPECT_EQ(refused ? 1u : 0u, failed.fd_count);
    if (refused) {
      int error = 0;
      int length = sizeof(error);
      getsockopt(client.get(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length);
      EXPECT_EQ(WSAECONNREFUSED, error);
    }
  }
}

TEST(Select, RefusesEmptySetsAndBadSockets) {
  const timeval brief{0, 1000};
  EXPECT_EQ(SOCKET_ERROR, select(0, nullptr, nullptr, nullptr, &brief));
  EXPECT_EQ(WSAEINVAL, WSAGetLastError());
  fd_set readable;
  FD_ZERO(&readable);
  // A set with an entry that is no socket fails with WSAENOTSOCK, while passing no sets at all
  // fails with WSAEINVAL.
  FD_SET(INVALID_SOCKET, &readable);
  EXPECT_EQ(SOCKET_ERROR, select(0, &readable, nullptr, nullptr, &brief));
  EXPECT_EQ(WSAENOTSOCK, WSAGetLastError());
}

TEST(FdSet, HoldsEachSocketOnceAndAtMostSixtyFour) {
  fd_set set;
  FD_ZERO(&set);
  // Values 1 to 64 fill the set and 65 to 100 are dropped. Adding 5 again changes nothing, so one
  // FD_CLR leaves 63 entries, with 5 gone and 6 still there.
  for (SOCKET s = 1; s <= 100; ++s) FD_SET(s, &set);
  FD_SET(5, &set);
  EXPECT_EQ(static_cast<u_int>(FD_SETSIZE), set.fd_count);
  EXPECT_EQ(64, FD_SETSIZE);
  FD_CLR(5, &set);
  EXPECT_EQ(63u, set.fd_count);
  EXPECT_FALSE(FD_ISSET(5, &set));
  EXPECT_TRUE(FD_ISSET(6, &set));
}

}  // namespace
