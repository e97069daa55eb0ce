// The UDP steps of the RTP family's channels: what an address text is, what it resolves to,
// and the multicast hops option of each family.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "rtp/common/udp_destination.h"

namespace {

struct KindCase {
  const char* text;
  AddressKind kind;
};

class AddressKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(AddressKinds, NumericMulticastUnicastOrName) { EXPECT_EQ(KindOfAddressText(GetParam().text), GetParam().kind); }

INSTANTIATE_TEST_SUITE_P(Texts, AddressKinds,
                         ::testing::Values(KindCase{"224.0.0.20", AddressKind::kMulticast},
                                           KindCase{"239.255.255.255", AddressKind::kMulticast},
                                           KindCase{"223.255.255.255", AddressKind::kUnicast},
                                           KindCase{"240.0.0.1", AddressKind::kUnicast},
                                           KindCase{"0.0.0.0", AddressKind::kUnicast},
                                           KindCase{"ff02::1", AddressKind::kMulticast},
                                           KindCase{"fe80::1", AddressKind::kUnicast},
                                           KindCase{"::1", AddressKind::kUnicast},
                                           KindCase{"camera.local", AddressKind::kName},
                                           KindCase{"224.0.0", AddressKind::kName}),
                         [](const auto& info) {
                           std::string name;
                           for (const char* c = info.param.text; *c != '\0'; ++c) name += std::isalnum(*c) ? *c : '_';
                           return name;
                         });

TEST(UdpDestination, ResolvesEitherFamilyWithThePort) {
  UdpAddress address;
  int error = 0;
  ASSERT_TRUE(ResolveUdpDestination("10.1.2.3", 5004, &address, &error));
  EXPECT_EQ(address.Family(), AF_INET);
  EXPECT_EQ(address.Port(), 5004);
  EXPECT_EQ(address.length, static_cast<int>(sizeof(SOCKADDR_IN)));
  char text[64];
  address.HostText(text, sizeof text);
  EXPECT_STREQ(text, "10.1.2.3");
  ASSERT_TRUE(ResolveUdpDestination("ff15::7", 6000, &address, &error));
  EXPECT_EQ(address.Family(), AF_INET6);
  EXPECT_TRUE(address.IsMulticast());
  EXPECT_EQ(address.Port(), 6000);
  ASSERT_TRUE(ResolveUdpDestination("localhost", 7000, &address, &error));
  EXPECT_TRUE(address.Family() == AF_INET || address.Family() == AF_INET6);
  EXPECT_FALSE(ResolveUdpDestination("no-such-host.invalid", 1, &address, &error));
  EXPECT_NE(error, 0);
  EXPECT_FALSE(ResolveUdpDestination("", 1, &address, &error));
}

// A socket's family asks for that family's result only: a receiver's IPv6 socket never joins
// an IPv4 group, nor the other way round, and a group that does not resolve is no join.
TEST(UdpDestination, TheSocketsFamilyOnly) {
  struct Case {
    const char* text;
    int family;
    bool resolves;
  };
  for (const Case& c : {Case{"10.1.2.3", AF_INET, true}, Case{"10.1.2.3", AF_INET6, false},
                        Case{"ff15::7", AF_INET6, true}, Case{"ff15::7", AF_INET, false},
                        Case{"239.1.2.3", AF_UNSPEC, true}}) {
    UdpAddress address;
    int error = 0;
    EXPECT_EQ(ResolveUdpDestination(c.text, 9, &address, &error, c.family), c.resolves ? TRUE : FALSE) << c.text;
    if (c.resolves && c.family != AF_UNSPEC) {
      EXPECT_EQ(address.Family(), c.family) << c.text;
    }
  }
  for (const Case& c : {Case{"ff15::7", AF_INET, false}, Case{"239.1.2.3", AF_INET6, false},
                        Case{"no-such-group.invalid", AF_INET, false}}) {
    SOCKET s = ::socket(c.family, SOCK_DGRAM, 0);
    ASSERT_NE(s, INVALID_SOCKET);
    EXPECT_FALSE(JoinMulticastGroupText(s, c.family, c.text)) << c.text;
    EXPECT_NE(WSAGetLastError(), 0) << c.text;
    closesocket(s);
  }
}

// Each family's own option: on an IPv6 socket the IPv4 time to live would leave the hop
// limit at 1.
TEST(UdpDestination, MulticastHopsAreTheFamilysOwnOption) {
  for (int family : {AF_INET, AF_INET6}) {
    SOCKET s = ::socket(family, SOCK_DGRAM, 0);
    ASSERT_NE(s, INVALID_SOCKET);
    ASSERT_TRUE(SetMulticastHops(s, family, 7)) << family;
    int hops = 0;
    int length = sizeof hops;
    ASSERT_EQ(0, getsockopt(s, family == AF_INET6 ? IPPROTO_IPV6 : IPPROTO_IP,
                            family == AF_INET6 ? IPV6_MULTICAST_HOPS : IP_MULTICAST_TTL, reinterpret_cast<char*>(&hops),
                            &length));
    EXPECT_EQ(hops, 7) << family;
    closesocket(s);
  }
}

}  // namespace
