/*
 * Checks setsockopt, getsockopt and ioctlsocket against Winsock's numbers, sizes and structure
 * layouts. A table sets one option per fresh socket and reads it back; the single tests cover
 * defaults, structures, short values and error codes. GetInt and SetInt carry the options that are
 * plain integers, while LINGER and one-byte values go through the raw calls.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <string>

#include "support/socket_helpers.h"

namespace {

using winsock_test::ScopedSocket;

// Reads an integer option and checks that the call reports a full int as its length. The start
// value of -1 differs from every value the tests expect, so a call that writes nothing is noticed.
int GetInt(SOCKET s, int level, int name) {
  int value = -1;
  int length = sizeof(value);
  EXPECT_EQ(0, getsockopt(s, level, name, reinterpret_cast<char*>(&value), &length))
      << "level " << level << " option " << name << " error " << WSAGetLastError();
  EXPECT_EQ(static_cast<int>(sizeof(int)), length);
  return value;
}

// Returns the raw result so that callers can assert on it; the value is passed as a full int.
int SetInt(SOCKET s, int level, int name, int value) {
  return setsockopt(s, level, name, reinterpret_cast<const char*>(&value), sizeof(value));
}

// One row of the round trip: the socket to open (af, type), the option to address (level, option),
// and the value to write and expect back.
struct OptionCase {
  const char* name;
  int af;
  int type;
  int level;
  int option;
  int value;
};

class OptionRoundTrip : public ::testing::TestWithParam<OptionCase> {};

// Each row gets its own new socket, so no option set by one row can influence another.
TEST_P(OptionRoundTrip, ReadsBackWhatWasSet) {
  const OptionCase& c = GetParam();
  ScopedSocket s(socket(c.af, c.type, 0));
  ASSERT_EQ(0, SetInt(s.get(), c.level, c.option, c.value)) << WSAGetLastError();
  EXPECT_EQ(c.value, GetInt(s.get(), c.level, c.option));
}

// The value read must equal the value set exactly. Linux itself reports twice the requested buffer
// size, so 65535 and 32768 only come back if that doubling is hidden. Timeouts are integers in
// milliseconds, as Winsock has them, so 1500 means one and a half seconds.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionRoundTrip,
    ::testing::Values(
        OptionCase{"ReceiveBuffer", AF_INET, SOCK_DGRAM, SOL_SOCKET, SO_RCVBUF, 65535},
        OptionCase{"SendBuffer", AF_INET6, SOCK_DGRAM, SOL_SOCKET, SO_SNDBUF, 32768},
        OptionCase{"ReuseAddress", AF_INET, SOCK_DGRAM, SOL_SOCKET, SO_REUSEADDR, 1},
        OptionCase{"Broadcast", AF_INET, SOCK_DGRAM, SOL_SOCKET, SO_BROADCAST, 1},
        OptionCase{"KeepAlive", AF_INET, SOCK_STREAM, SOL_SOCKET, SO_KEEPALIVE, 1},
        OptionCase{"ReceiveTimeout", AF_INET, SOCK_DGRAM, SOL_SOCKET, SO_RCVTIMEO, 1500},
        OptionCase{"SendTimeout", AF_INET, SOCK_STREAM, SOL_SOCKET, SO_SNDTIMEO, 250},
        OptionCase{"Exclusive", AF_INET, SOCK_STREAM, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, 1},
        OptionCase{"Ttl", AF_INET, SOCK_DGRAM, IPPROTO_IP, IP_TTL, 17},
        OptionCase{"MulticastTtl", AF_INET, SOCK_DGRAM, IPPROTO_IP, IP_MULTICAST_TTL, 5},
        OptionCase{"MulticastLoopOff", AF_INET, SOCK_DGRAM, IPPROTO_IP, IP_MULTICAST_LOOP, 0},
        OptionCase{"MulticastHops", AF_INET6, SOCK_DGRAM, IPPROTO_IPV6, IPV6_MULTICAST_HOPS, 9},
        OptionCase{"UnicastHops", AF_INET6, SOCK_DGRAM, IPPROTO_IPV6, IPV6_UNICAST_HOPS, 33},
        OptionCase{"Ipv6MulticastLoopOff", AF_INET6, SOCK_DGRAM, IPPROTO_IPV6,
                   IPV6_MULTICAST_LOOP, 0},
        OptionCase{"DualStack", AF_INET6, SOCK_DGRAM, IPPROTO_IPV6, IPV6_V6ONLY, 0},
        OptionCase{"NoDelay", AF_INET, SOCK_STREAM, IPPROTO_TCP, TCP_NODELAY, 1},
        OptionCase{"KeepIdle", AF_INET, SOCK_STREAM, IPPROTO_TCP, TCP_KEEPIDLE, 30}),
    [](const auto& info) { return std::string(info.param.name); });

// Linux normally starts IPv6 sockets as dual-stack, so the value 1 has to be set when the socket
// is created. The DualStack row above switches it off again.
TEST(SocketOptions, Ipv6SocketsStartV6OnlyAsOnWindows) {
  ScopedSocket s(socket(AF_INET6, SOCK_DGRAM, 0));
  EXPECT_EQ(1, GetInt(s.get(), IPPROTO_IPV6, IPV6_V6ONLY));
}

TEST(SocketOptions, ReceiveBufferOfTheRtpReceiverIsGranted) {
  ScopedSocket s(socket(AF_INET, SOCK_DGRAM, 0));
  // Asks for 1048575 bytes. Only the success of the call and a lower bound are checked, because
  // the system may grant less.
  ASSERT_EQ(0, SetInt(s.get(), SOL_SOCKET, SO_RCVBUF, 0xFFFFF));
  // Linux caps an unprivileged request at net.core.rmem_max; it is never below the default.
  EXPECT_GE(GetInt(s.get(), SOL_SOCKET, SO_RCVBUF), 65535);
}

TEST(SocketOptions, TypeAndErrorReadAsWindowsNumbers) {
  ScopedSocket stream(socket(AF_INET, SOCK_STREAM, 0));
  ScopedSocket datagram(socket(AF_INET6, SOCK_DGRAM, 0));
  EXPECT_EQ(SOCK_STREAM, GetInt(stream.get(), SOL_SOCKET, SO_TYPE));
  EXPECT_EQ(SOCK_DGRAM, GetInt(datagram.get(), SOL_SOCKET, SO_TYPE));
  // A new socket has no pending error and is not listening, so both options read as 0.
  EXPECT_EQ(0, GetInt(stream.get(), SOL_SOCKET, SO_ERROR));
  EXPECT_EQ(0, GetInt(stream.get(), SOL_SOCKET, SO_ACCEPTCONN));
}

TEST(SocketOptions, LingerUsesTheWindowsLayout) {
  ScopedSocket s(socket(AF_INET, SOCK_STREAM, 0));
  // Winsock's LINGER holds two 16-bit fields, 4 bytes in all, while the Linux structure has two
  // ints. The length check and the separate values 1 and 7 would expose a mix-up of the two.
  const LINGER set{1, 7};
  ASSERT_EQ(0, setsockopt(s.get(), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&set),
                          sizeof(set)));
  LINGER got{};
  int length = sizeof(got);
  ASSERT_EQ(0, getsockopt(s.get(), SOL_SOCKET, SO_LINGER, reinterpret_cast<char*>(&got), &length));
  EXPECT_EQ(static_cast<int>(sizeof(LINGER)), length);
  EXPECT_EQ(1, got.l_onoff);
  EXPECT_EQ(7, got.l_linger);
  // SO_DONTLINGER is the inverse of the linger switch: 0 while lingering is on, and 1 once it has
  // been set to TRUE.
  EXPECT_EQ(0, GetInt(s.get(), SOL_SOCKET, SO_DONTLINGER));
  ASSERT_EQ(0, SetInt(s.get(), SOL_SOCKET, SO_DONTLINGER, TRUE));
  EXPECT_EQ(1, GetInt(s.get(), SOL_SOCKET, SO_DONTLINGER));
}

TEST(SocketOptions, Ipv4MulticastTtlOnAnIpv6SocketIsAccepted) {
  // A sender sets IPPROTO_IP's IP_MULTICAST_TTL (10) on its IPv6 socket as well.
  ScopedSocket s(socket(AF_INET6, SOCK_DGRAM, 0));
  EXPECT_EQ(0, SetInt(s.get(), IPPROTO_IP, IP_MULTICAST_TTL, 4)) << WSAGetLastError();
}

TEST(SocketOptions, ByteSizedMulticastValuesAreAccepted) {
  ScopedSocket s(socket(AF_INET, SOCK_DGRAM, 0));
  // A multicast TTL may be passed as a single byte and still reads back as a full int.
  const unsigned char ttl = 12;
  ASSERT_EQ(0, setsockopt(s.get(), IPPROTO_IP, IP_MULTICAST_TTL,
                          reinterpret_cast<const char*>(&ttl), 1));
  EXPECT_EQ(12, GetInt(s.get(), IPPROTO_IP, IP_MULTICAST_TTL));
  // The same one-byte length is refused with WSAEFAULT for the receive buffer size, which needs a
  // whole int. The short form is thus tied to the option.
  EXPECT_EQ(SOCKET_ERROR, setsockopt(s.get(), SOL_SOCKET, SO_RCVBUF,
                                     reinterpret_cast<const char*>(&ttl), 1));
  EXPECT_EQ(WSAEFAULT, WSAGetLastError());
}

TEST(IoctlSocket, ReportsPendingBytesAndSwitchesBlocking) {
  ScopedSocket receiver = winsock_test::BoundSocket(AF_INET, SOCK_DGRAM);
  ScopedSocket sender(socket(AF_INET, SOCK_DGRAM, 0));
  const SOCKADDR_STORAGE to = winsock_test::Loopback(AF_INET, winsock_test::PortOf(receiver.get()));
  ASSERT_EQ(6, sendto(sender.get(), "abcdef", 6, 0, reinterpret_cast<const sockaddr*>(&to),
                      sizeof(SOCKADDR_IN)));
  u_long pending = 0;
  // The datagram may not be visible right after sendto, so the count is polled until it is not 0,
  // at most 1000 times. Only one datagram was sent, so the result must be its 6 bytes.
  for (int i = 0; i < 1000 && pending == 0; ++i) {
    ASSERT_EQ(0, ioctlsocket(receiver.get(), FIONREAD, &pending));
  }
  EXPECT_EQ(6u, pending);
  ULONG on = 1;
  // From here on recv no longer waits: the first call takes the queued datagram, the second finds
  // the queue empty and fails at once.
  ASSERT_EQ(0, ioctlsocket(receiver.get(), FIONBIO, &on));
  char buffer[8];
  ASSERT_EQ(6, recv(receiver.get(), buffer, sizeof(buffer), 0));
  EXPECT_EQ(SOCKET_ERROR, recv(receiver.get(), buffer, sizeof(buffer), 0));
  EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
  // A command that ioctlsocket does not know must be refused with WSAEINVAL.
  EXPECT_EQ(SOCKET_ERROR, ioctlsocket(receiver.get(), 0x12345, &pending));
  EXPECT_EQ(WSAEINVAL, WSAGetLastError());
}

}  // namespace
