/*
 * Checks name and address lookup: the fields and layout of getaddrinfo results, its error codes,
 * and the older gethostbyname and gethostname. The successful getaddrinfo tests fill hints,
 * inspect the returned list and free it last, since everything they look at lives in that list.
 * The inputs are numeric addresses, localhost or names that must be refused.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Flattens the linked list so that it can be counted and indexed; a null list gives an empty
// vector. The copies are shallow: ai_addr and ai_canonname still point into the list, so the
// entries must not be used after freeaddrinfo.
std::vector<ADDRINFOA> Entries(PADDRINFOA list) {
  std::vector<ADDRINFOA> entries;
  for (PADDRINFOA entry = list; entry != nullptr; entry = entry->ai_next) entries.push_back(*entry);
  return entries;
}

TEST(GetAddrInfo, ResolvesANumericHostInWindowsLayout) {
  ADDRINFOA hints{};
  hints.ai_family = AF_INET6;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_flags = AI_NUMERICHOST;
  PADDRINFOA list = nullptr;
  ASSERT_EQ(0, getaddrinfo("ff15::1234", "5004", &hints, &list));
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(AF_INET6, list->ai_family);
  EXPECT_EQ(SOCK_DGRAM, list->ai_socktype);
  // The hints left the protocol at 0; the answer fills in UDP from the datagram socket type.
  EXPECT_EQ(IPPROTO_UDP, list->ai_protocol);
  ASSERT_EQ(sizeof(SOCKADDR_IN6), list->ai_addrlen);
  const auto* address = reinterpret_cast<const SOCKADDR_IN6*>(list->ai_addr);
  EXPECT_EQ(AF_INET6, address->sin6_family);
  // The port is stored in network byte order, so it is converted before being compared with 5004.
  EXPECT_EQ(5004, ntohs(address->sin6_port));
  EXPECT_TRUE(IN6_IS_ADDR_MULTICAST(&address->sin6_addr));
  // One address and one socket type were asked for, so the list has exactly one entry.
  EXPECT_EQ(nullptr, list->ai_next);
  freeaddrinfo(list);
}

TEST(GetAddrInfo, AnswersEachAddressOnceWhenNoSocketTypeIsAsked) {
  ADDRINFOA hints{};
  hints.ai_family = AF_INET;
  PADDRINFOA list = nullptr;
  ASSERT_EQ(0, getaddrinfo("127.0.0.1", "80", &hints, &list));
  const auto entries = Entries(list);
  // With no socket type in the hints, a resolver could list the same address once per type. Here
  // one entry is expected, with type and protocol left at 0.
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ(0, entries[0].ai_socktype);
  EXPECT_EQ(0, entries[0].ai_protocol);
  EXPECT_EQ(htonl(INADDR_LOOPBACK),
            reinterpret_cast<const SOCKADDR_IN*>(entries[0].ai_addr)->sin_addr.s_addr);
  freeaddrinfo(list);
}

TEST(GetAddrInfo, GivesTheCanonicalNameWhenAsked) {
  ADDRINFOA hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  PADDRINFOA list = nullptr;
  ASSERT_EQ(0, getaddrinfo("localhost", "http", &hints, &list));
  ASSERT_NE(nullptr, list->ai_canonname);
  EXPECT_STREQ("localhost", list->ai_canonname);
  // The service was given by name, so this also checks that "http" is turned into port 80.
  EXPECT_EQ(80, ntohs(reinterpret_cast<const SOCKADDR_IN*>(list->ai_addr)->sin_port));
  freeaddrinfo(list);
}

// One refused lookup. The expected code is checked twice, as the return value and as the last
// error; a null node or service is passed on as null.
struct FailureCase {
  const char* name;
  const char* node;
  const char* service;
  int family;
  int flags;
  int expected;
};

class GetAddrInfoFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(GetAddrInfoFailure, ReturnsAndSetsTheWinsockCode) {
  const FailureCase& c = GetParam();
  ADDRINFOA hints{};
  hints.ai_family = c.family;
  hints.ai_flags = c.flags;
  // The list starts as a non-null pointer, so finding nullptr afterwards proves that the failing
  // call cleared it.
  PADDRINFOA list = reinterpret_cast<PADDRINFOA>(&hints);
  // Starts from no error, so a code left by an earlier test cannot satisfy the check.
  WSASetLastError(0);
  EXPECT_EQ(c.expected, getaddrinfo(c.node, c.service, &hints, &list));
  EXPECT_EQ(c.expected, WSAGetLastError());
  EXPECT_EQ(nullptr, list);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GetAddrInfoFailure,
    ::testing::Values(
        FailureCase{"NoNodeNoService", nullptr, nullptr, AF_UNSPEC, 0, WSAHOST_NOT_FOUND},
        FailureCase{"NameForNumericHost", "camera.invalid", nullptr, AF_UNSPEC, AI_NUMERICHOST,
                    EAI_NONAME},
        FailureCase{"UnknownFamily", "127.0.0.1", nullptr, 99, 0, WSAEAFNOSUPPORT},
        FailureCase{"UnknownService", "127.0.0.1", "no-such-service", AF_INET, 0,
                    WSATYPE_NOT_FOUND}),
    [](const auto& info) { return std::string(info.param.name); });

// The hostent belongs to the library and is not freed here. A numeric address is accepted in place
// of a name and comes back as the first entry.
TEST(GetHostByName, AnswersIpv4AddressesInWindowsLayout) {
  hostent* host = gethostbyname("127.0.0.1");
  ASSERT_NE(nullptr, host);
  EXPECT_EQ(AF_INET, host->h_addrtype);
  EXPECT_EQ(4, host->h_length);
  ASSERT_NE(nullptr, host->h_addr);
  IN_ADDR first;
  // Copies the 4 bytes out, since the entry is a plain char pointer and inet_ntoa takes the
  // address structure by value.
  std::memcpy(&first, host->h_addr, 4);
  EXPECT_STREQ("127.0.0.1", inet_ntoa(first));
  // The alias list ends with a null pointer, so a null first element means there are no aliases.
  EXPECT_EQ(nullptr, host->h_aliases[0]);
}

TEST(GetHostName, WritesTheNameOrRefusesAShortBuffer) {
  char name[256] = {};
  ASSERT_EQ(0, gethostname(name, static_cast<int>(sizeof(name))));
  EXPECT_GT(std::strlen(name), 0u);
  // One byte has room for the terminator only, and the name was just shown not to be empty, so the
  // call must fail with WSAEFAULT.
  char tiny[1];
  EXPECT_EQ(SOCKET_ERROR, gethostname(tiny, 1));
  EXPECT_EQ(WSAEFAULT, WSAGetLastError());
}

}  // namespace
