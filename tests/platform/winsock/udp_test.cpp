/*
 * Covers datagrams over loopback for both address families: sender addresses, connected sockets,
 * scattered and gathered buffers, and binding both families to one port. Each test binds its
 * receivers to ports the system picks and asks for the number before sending. A datagram sent
 * before the read waits in the receiver's queue, so a single thread can send and then receive.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/socket_helpers.h"

namespace {

using winsock_test::AddressLength;
using winsock_test::BoundSocket;
using winsock_test::Loopback;
using winsock_test::PortOf;
using winsock_test::ScopedSocket;

class UdpLoopback : public ::testing::TestWithParam<int> {};

TEST_P(UdpLoopback, DeliversADatagramWithTheSendersAddress) {
  const int af = GetParam();
  ScopedSocket receiver = BoundSocket(af, SOCK_DGRAM);
  ScopedSocket sender = BoundSocket(af, SOCK_DGRAM);
  ASSERT_NE(INVALID_SOCKET, receiver.get());
  ASSERT_NE(INVALID_SOCKET, sender.get());

  const SOCKADDR_STORAGE to = Loopback(af, PortOf(receiver.get()));
  // The size includes the terminating zero: 13 characters plus one make 14 bytes. The first byte
  // is outside ASCII, and memcmp compares all 14.
  const char payload[] = "\x80\x60 rtp packet";
  ASSERT_EQ(static_cast<int>(sizeof(payload)),
            sendto(sender.get(), payload, sizeof(payload), 0,
                   reinterpret_cast<const sockaddr*>(&to), AddressLength(af)));

  char buffer[64] = {};
  SOCKADDR_STORAGE from{};
  // Goes in as the room available and comes back as the size of the address written, which differs
  // between the families.
  int from_length = sizeof(from);
  ASSERT_EQ(static_cast<int>(sizeof(payload)),
            recvfrom(receiver.get(), buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from),
                     &from_length))
      << WSAGetLastError();
  EXPECT_EQ(0, std::memcmp(payload, buffer, sizeof(payload)));
  EXPECT_EQ(AddressLength(af), from_length);
  EXPECT_EQ(af, from.ss_family);
  EXPECT_EQ(PortOf(sender.get()), ntohs(reinterpret_cast<SOCKADDR_IN*>(&from)->sin_port));
  if (af == AF_INET) {
    EXPECT_EQ(htonl(INADDR_LOOPBACK), reinterpret_cast<SOCKADDR_IN*>(&from)->sin_addr.s_addr);
  } else {
    EXPECT_TRUE(IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<SOCKADDR_IN6*>(&from)->sin6_addr));
  }
}

TEST_P(UdpLoopback, ConnectedSocketsUseSendAndRecv) {
  const int af = GetParam();
  ScopedSocket a = BoundSocket(af, SOCK_DGRAM);
  ScopedSocket b = BoundSocket(af, SOCK_DGRAM);
  const SOCKADDR_STORAGE to_b = Loopback(af, PortOf(b.get()));
  // On a UDP socket connect sends nothing; it fixes the destination, so that send needs no
  // address.
  ASSERT_EQ(0, connect(a.get(), reinterpret_cast<const sockaddr*>(&to_b), AddressLength(af)));
  ASSERT_EQ(5, send(a.get(), "hello", 5, 0));
  char buffer[16] = {};
  ASSERT_EQ(5, recv(b.get(), buffer, sizeof(buffer), 0));
  EXPECT_STREQ("hello", buffer);
}

TEST_P(UdpLoopback, GatheredBuffersTravelAsOneDatagram) {
  const int af = GetParam();
  ScopedSocket receiver = BoundSocket(af, SOCK_DGRAM);
  ScopedSocket sender = BoundSocket(af, SOCK_DGRAM);
  const SOCKADDR_STORAGE to = Loopback(af, PortOf(receiver.get()));
  char header[] = "head-";
  char body[] = "body";
  // The lengths 5 and 4 leave out the terminating zeros, so the datagram is the 9 bytes of
  // head-body.
  WSABUF out[2] = {{5, header}, {4, body}};
  DWORD sent = 0;
  ASSERT_EQ(0, WSASendTo(sender.get(), out, 2, &sent, 0, reinterpret_cast<const sockaddr*>(&to),
                         AddressLength(af), nullptr, nullptr));
  EXPECT_EQ(9u, sent);

  char first[3] = {};
  char rest[16] = {};
  // The buffers fill in order and need not match the sender's split: the first takes 3 bytes, hea,
  // and the second the other 6, d-body. The zeroed rest ends the string.
  WSABUF in[2] = {{3, first}, {sizeof(rest), rest}};
  DWORD received = 0;
  // Both an input and an output of WSARecv, so it must be set before the call.
  DWORD flags = 0;
  // With neither an overlapped structure nor a completion routine, the call finishes before it
  // returns, and received can be read at once.
  ASSERT_EQ(0, WSARecv(receiver.get(), in, 2, &received, &flags, nullptr, nullptr));
  EXPECT_EQ(9u, received);
  EXPECT_EQ("hea", std::string(first, 3));
  EXPECT_STREQ("d-body", rest);
}

INSTANTIATE_TEST_SUITE_P(Families, UdpLoopback, ::testing::Values(AF_INET, AF_INET6),
                         [](const auto& info) { return winsock_test::FamilyName(info.param); });

// Windows makes IPv6 sockets v6-only, so an IPv4 and an IPv6 socket bind one port side by
// side; the receiver does that with what a passive AF_UNSPEC getaddrinfo answers.
TEST(PassiveBind, BindsBothFamiliesOfAnUnspecifiedLookupToOnePort) {
  // The probe serves to find a free port number. It has to be closed before the loop, or it would
  // still hold the port when the IPv6 entry is bound.
  ScopedSocket probe = BoundSocket(AF_INET6, SOCK_DGRAM);
  const std::string port = std::to_string(PortOf(probe.get()));
  probe.Reset();

  // With AI_PASSIVE and no host name, the lookup answers wildcard addresses, which also receive
  // what is sent to loopback.
  ADDRINFOA hints{};
  hints.ai_flags = AI_PASSIVE;
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  PADDRINFOA list = nullptr;
  ASSERT_EQ(0, getaddrinfo(nullptr, port.c_str(), &hints, &list));

  ScopedSocket v4;
  ScopedSocket v6;
  for (PADDRINFOA entry = list; entry != nullptr; entry = entry->ai_next) {
    ASSERT_EQ(SOCK_DGRAM, entry->ai_socktype);
    ASSERT_TRUE(entry->ai_family == AF_INET || entry->ai_family == AF_INET6) << entry->ai_family;
    EXPECT_EQ(static_cast<size_t>(AddressLength(entry->ai_family)), entry->ai_addrlen);
    // Closes itself if a check below leaves the test; once bound, it is moved into v4 or v6 and
    // stays open for the exchange.
    ScopedSocket s(socket(entry->ai_family, entry->ai_socktype, entry->ai_protocol));
    ASSERT_NE(INVALID_SOCKET, s.get());
    ASSERT_EQ(0, bind(s.get(), entry->ai_addr, static_cast<int>(entry->ai_addrlen)))
        << "family " << entry->ai_family << " error " << WSAGetLastError();
    (entry->ai_family == AF_INET ? v4 : v6) = std::move(s);
  }
  freeaddrinfo(list);
  ASSERT_NE(INVALID_SOCKET, v4.get());
  ASSERT_NE(INVALID_SOCKET, v6.get());

  // Each family's sender uses its own text, so a datagram that reached the wrong socket would be
  // noticed.
  for (int af : {AF_INET, AF_INET6}) {
    ScopedSocket sender(socket(af, SOCK_DGRAM, 0));
    const SOCKADDR_STORAGE to = Loopback(af, static_cast<u_short>(std::stoi(port)));
    ASSERT_EQ(2, sendto(sender.get(), af == AF_INET ? "v4" : "v6", 2, 0,
                        reinterpret_cast<const sockaddr*>(&to), AddressLength(af)));
    char buffer[8] = {};
    ASSERT_EQ(2, recv((af == AF_INET ? v4 : v6).get(), buffer, sizeof(buffer), 0));
    EXPECT_STREQ(af == AF_INET ? "v4" : "v6", buffer);
  }
}

}  // namespace
