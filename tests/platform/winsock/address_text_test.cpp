/*
 * Checks the Winsock calls that turn addresses into text and text into addresses, for IPv4 and
 * IPv6. Each row of the first table is parsed in one test, and parsed and written back in another;
 * a second table lists texts that must be refused, and a third gives the forms inet_addr reads.
 * The single tests cover short buffers, family numbers and numeric host and service names.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct AddressTextCase {
  // Becomes the end of the test's name, so it must be unique in its table and hold only characters
  // that GoogleTest allows there.
  const char* name;
  int af;
  const char* text;
  u_short port;       // host order
  // Compared only for IPv6, since an IPv4 socket address has no such field.
  ULONG scope_id;
  // Needed beside text because inet_pton accepts no port, brackets or scope.
  const char* address;  // the address alone, as inet_pton reads it
};

class AddressText : public ::testing::TestWithParam<AddressTextCase> {};

TEST_P(AddressText, StringToAddressReadsWindowsForms) {
  const AddressTextCase& c = GetParam();
  SOCKADDR_STORAGE parsed{};
  // Goes in as the room available and comes back as the size of the address written, which depends
  // on the family.
  INT length = sizeof(parsed);
  // The call takes a pointer to writable characters, so it gets a copy of the literal.
  std::string text = c.text;
  ASSERT_EQ(0, WSAStringToAddressA(text.data(), c.af, nullptr,
                                   reinterpret_cast<LPSOCKADDR>(&parsed), &length))
      << WSAGetLastError();
  EXPECT_EQ(c.af, parsed.ss_family);
  if (c.af == AF_INET) {
    const auto* in = reinterpret_cast<const SOCKADDR_IN*>(&parsed);
    EXPECT_EQ(static_cast<INT>(sizeof(SOCKADDR_IN)), length);
    // The socket address holds the port in network order, while the table has it in host order.
    EXPECT_EQ(c.port, ntohs(in->sin_port));
    IN_ADDR expected;
    ASSERT_EQ(1, inet_pton(AF_INET, c.address, &expected));
    EXPECT_EQ(expected.s_addr, in->sin_addr.s_addr);
  } else {
    const auto* in6 = reinterpret_cast<const SOCKADDR_IN6*>(&parsed);
    EXPECT_EQ(static_cast<INT>(sizeof(SOCKADDR_IN6)), length);
    EXPECT_EQ(c.port, ntohs(in6->sin6_port));
    EXPECT_EQ(c.scope_id, in6->sin6_scope_id);
    IN6_ADDR expected;
    ASSERT_EQ(1, inet_pton(AF_INET6, c.address, &expected));
    EXPECT_TRUE(IN6_ADDR_EQUAL(&expected, &in6->sin6_addr));
  }
}

TEST_P(AddressText, AddressToStringWritesThemBack) {
  const AddressTextCase& c = GetParam();
  SOCKADDR_STORAGE parsed{};
  INT length = sizeof(parsed);
  std::string text = c.text;
  ASSERT_EQ(0, WSAStringToAddressA(text.data(), c.af, nullptr,
                                   reinterpret_cast<LPSOCKADDR>(&parsed), &length));
  char written[INET6_ADDRSTRLEN + 16] = {};
  DWORD written_length = sizeof(written);
  // Passes on the length that parsing returned, not the size of the whole storage.
  ASSERT_EQ(0, WSAAddressToStringA(reinterpret_cast<LPSOCKADDR>(&parsed), length, nullptr,
                                   written, &written_length))
      << WSAGetLastError();
  // The comparison is by character, so every row must be spelled just as the call writes it: no
  // port when it is 0, and IPv6 brackets only with a port.
  EXPECT_STREQ(c.text, written);
  // The length includes the ending null: 14 for the 13 characters of 192.168.10.20.
  EXPECT_EQ(std::strlen(c.text) + 1, written_length);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AddressText,
    ::testing::Values(
        AddressTextCase{"Ipv4", AF_INET, "192.168.10.20", 0, 0, "192.168.10.20"},
        AddressTextCase{"Ipv4WithPort", AF_INET, "192.168.10.20:554", 554, 0, "192.168.10.20"},
        AddressTextCase{"Ipv6", AF_INET6, "2001:db8::7", 0, 0, "2001:db8::7"},
        AddressTextCase{"Ipv6WithScope", AF_INET6, "fe80::1%4", 0, 4, "fe80::1"},
        AddressTextCase{"Ipv6WithPort", AF_INET6, "[2001:db8::7]:8080", 8080, 0, "2001:db8::7"},
        AddressTextCase{"Ipv6WithScopeAndPort", AF_INET6, "[fe80::1%4]:554", 554, 4, "fe80::1"},
        AddressTextCase{"Ipv6Multicast", AF_INET6, "ff15::1234", 0, 0, "ff15::1234"},
        AddressTextCase{"Ipv4Mapped", AF_INET6, "::ffff:10.1.2.3", 0, 0, "::ffff:10.1.2.3"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadText {
  const char* name;
  int af;
  const char* text;
};

class AddressTextRefused : public ::testing::TestWithParam<BadText> {};

// The failure must come with WSAEINVAL whatever is wrong, from a bad port to an unsupported
// family.
TEST_P(AddressTextRefused, WithWsaEinval) {
  SOCKADDR_STORAGE parsed{};
  INT length = sizeof(parsed);
  std::string text = GetParam().text;
  EXPECT_EQ(SOCKET_ERROR, WSAStringToAddressA(text.data(), GetParam().af, nullptr,
                                              reinterpret_cast<LPSOCKADDR>(&parsed), &length));
  EXPECT_EQ(WSAEINVAL, WSAGetLastError());
}

// 65536 is one more than a 16-bit port can hold and would become 0 if it were cut. A scope must be
// a number, so %eth0 is refused where %4 is read. A valid address of the other family is refused
// too.
INSTANTIATE_TEST_SUITE_P(
    Table, AddressTextRefused,
    ::testing::Values(BadText{"PortTooLarge", AF_INET, "10.0.0.1:65536"},
                      BadText{"NotAnAddress", AF_INET, "camera.local"},
                      BadText{"TrailingText", AF_INET, "10.0.0.1 x"},
                      BadText{"Ipv6AsIpv4", AF_INET, "::1"},
                      BadText{"UnclosedBracket", AF_INET6, "[fe80::1"},
                      BadText{"NamedScope", AF_INET6, "fe80::1%eth0"},
                      BadText{"Ipv4AsIpv6", AF_INET6, "10.0.0.1"},
                      BadText{"OtherFamily", AF_UNIX, "10.0.0.1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WSAAddressToStringA, TellsTheLengthItNeedsWhenTheBufferIsShort) {
  SOCKADDR_IN6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_port = htons(554);
  address.sin6_scope_id = 12;
  // Builds fe80::1 byte by byte; the bytes between stay zero from the initializer.
  address.sin6_addr.s6_addr[0] = 0xfe;
  address.sin6_addr.s6_addr[1] = 0x80;
  address.sin6_addr.s6_addr[15] = 1;
  char text[8];
  DWORD length = sizeof(text);
  EXPECT_EQ(SOCKET_ERROR, WSAAddressToStringA(reinterpret_cast<LPSOCKADDR>(&address),
                                              sizeof(address), nullptr, text, &length));
  EXPECT_EQ(WSAEFAULT, WSAGetLastError());
  // The full text has 16 characters, so 17 bytes are asked for with the null, although only 8 were
  // offered.
  EXPECT_EQ(std::strlen("[fe80::1%12]:554") + 1, length);
}

TEST(WSAStringToAddressA, TellsTheSizeItNeedsWhenTheAddressIsShort) {
  SOCKADDR_IN6 address{};
  // The variable itself is large enough, but the length claims only the 16 bytes of an IPv4
  // address. The call must go by the length and answer with the IPv6 size, 28.
  INT length = sizeof(SOCKADDR_IN);
  std::string text = "::1";
  EXPECT_EQ(SOCKET_ERROR, WSAStringToAddressA(text.data(), AF_INET6, nullptr,
                                              reinterpret_cast<LPSOCKADDR>(&address), &length));
  EXPECT_EQ(WSAEFAULT, WSAGetLastError());
  EXPECT_EQ(static_cast<INT>(sizeof(SOCKADDR_IN6)), length);
}

TEST(InetPton, UsesWindowsFamilyNumbers) {
  IN6_ADDR v6;
  // 23 is the Windows value of AF_INET6. Linux uses 10, which must be refused below as an unknown
  // family.
  ASSERT_EQ(1, inet_pton(23, "ff02::1:3", &v6));
  EXPECT_EQ(0xff, v6.u.Byte[0]);
  EXPECT_EQ(0x03, v6.u.Byte[15]);
  IN_ADDR v4;
  // 0 means that the text is no address of a known family; -1 means that the family itself is not
  // supported, and sets the last error.
  EXPECT_EQ(0, inet_pton(AF_INET, "300.1.1.1", &v4));
  EXPECT_EQ(-1, inet_pton(10, "::1", &v6));
  EXPECT_EQ(WSAEAFNOSUPPORT, WSAGetLastError());
}

TEST(InetNtop, WritesTextOrRefusesAShortBuffer) {
  IN_ADDR v4;
  // 0xC0, 0xA8, 0x00 and 0x01 are 192, 168, 0 and 1, put into network order by htonl.
  v4.s_addr = htonl(0xC0A80001);
  char text[INET_ADDRSTRLEN];
  EXPECT_STREQ("192.168.0.1", inet_ntop(AF_INET, &v4, text, sizeof(text)));
  IN6_ADDR v6 = in6addr_loopback;
  // The text ::1 needs four bytes with its null, so this is one too few.
  char small[3];
  EXPECT_EQ(nullptr, inet_ntop(AF_INET6, &v6, small, sizeof(small)));
  EXPECT_EQ(WSA_INVALID_PARAMETER, WSAGetLastError());
  char big[INET6_ADDRSTRLEN];
  EXPECT_STREQ("::1", inet_ntop(AF_INET6, &v6, big, sizeof(big)));
}

struct InetAddrCase {
  const char* text;
  ULONG host_order;
};

class InetAddr : public ::testing::TestWithParam<InetAddrCase> {};

TEST_P(InetAddr, ReadsTheClassicForms) {
  // The result is in network order; ntohl turns it round so that the table's hex digits read in
  // the order of the address. INADDR_NONE has all bits set and is the same either way.
  EXPECT_EQ(GetParam().host_order, ntohl(inet_addr(GetParam().text))) << GetParam().text;
}

// With fewer than four parts the last one fills the remaining bytes, so 10.1 is 10.0.0.1. A 0x
// prefix makes a part hexadecimal, and reading stops at a space.
INSTANTIATE_TEST_SUITE_P(Table, InetAddr,
                         ::testing::Values(InetAddrCase{"239.1.2.3", 0xEF010203},
                                           InetAddrCase{"10.1", 0x0A000001},
                                           InetAddrCase{"0x7f.1", 0x7F000001},
                                           InetAddrCase{"1.2.3.4 tail", 0x01020304},
                                           InetAddrCase{"1.2.3.256", INADDR_NONE},
                                           InetAddrCase{"", INADDR_NONE},
                                           InetAddrCase{"host", INADDR_NONE}));

TEST(InetNtoa, FormatsTheFourBytesInOrder) {
  IN_ADDR address;
  address.s_addr = inet_addr("172.16.5.9");
  EXPECT_STREQ("172.16.5.9", inet_ntoa(address));
  // These name the first and last bytes as they lie in memory, so the host's byte order does not
  // matter.
  EXPECT_EQ(172, address.s_net);
  EXPECT_EQ(9, address.s_impno);
}

TEST(GetNameInfo, GivesNumericHostAndServiceTextOfBothFamilies) {
  SOCKADDR_IN6 v6{};
  v6.sin6_family = AF_INET6;
  v6.sin6_port = htons(5004);
  v6.sin6_addr = in6addr_loopback;
  char host[NI_MAXHOST];
  char service[NI_MAXSERV];
  ASSERT_EQ(0, getnameinfo(reinterpret_cast<const SOCKADDR*>(&v6), sizeof(v6), host, sizeof(host),
                           service, sizeof(service), NI_NUMERICHOST | NI_NUMERICSERV));
  EXPECT_STREQ("::1", host);
  EXPECT_STREQ("5004", service);

  SOCKADDR_IN v4{};
  v4.sin_family = AF_INET;
  v4.sin_port = htons(80);
  v4.sin_addr.s_addr = inet_addr("10.20.30.40");
  // A null service buffer of length 0 asks for the host alone.
  ASSERT_EQ(0, getnameinfo(reinterpret_cast<const SOCKADDR*>(&v4), sizeof(v4), host, sizeof(host),
                           nullptr, 0, NI_NUMERICHOST));
  EXPECT_STREQ("10.20.30.40", host);
  // Eight bytes are fewer than an IPv4 socket address has. The error is the return value itself,
  // not read from WSAGetLastError.
  EXPECT_EQ(WSAEFAULT, getnameinfo(reinterpret_cast<const SOCKADDR*>(&v4), 8, host, sizeof(host),
                                   nullptr, 0, NI_NUMERICHOST));
}

}  // namespace
