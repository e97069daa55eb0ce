/*
 * Checks IPv4 and IPv6 multicast: joining, delivery, leaving, and two receivers sharing one port.
 * Each test first hands its own name to a helper that may run it again inside a private network
 * namespace. The outer process then only judges or skips, and the body runs where the helper says
 * so. Within the body a receiver must have joined before anything is sent to the group, since an
 * earlier datagram would not reach it.
 */
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/network_namespace.h"
#include "support/socket_helpers.h"

namespace {

using winsock_test::ScopedEvent;
using winsock_test::ScopedSocket;

// The namespace is the test's own, so a fixed port meets nobody.
constexpr u_short kPort = 47004;
// Upper limit in milliseconds for something that should happen; it is used up only on failure.
constexpr DWORD kPatience = 10000;
// How long, in milliseconds, the event is watched to conclude that nothing arrived.
constexpr DWORD kQuiet = 200;

// Builds the full name of the running test, including the instantiation prefix and the parameter
// suffix, so that the filter selects this one test with this one family.
std::string CurrentTestFilter() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "." + info->name();
}

// Parses the group and port from text. The port in both strings has to equal kPort, because the
// receivers bind to that. The text is a local std::string since the call takes a non-const
// pointer.
SOCKADDR_STORAGE GroupAddress(int af) {
  SOCKADDR_STORAGE group{};
  INT length = sizeof(group);
  std::string text = af == AF_INET ? "239.255.7.7:47004" : "[ff15::7:7]:47004";
  EXPECT_EQ(0, WSAStringToAddressA(text.data(), af, nullptr,
                                   reinterpret_cast<LPSOCKADDR>(&group), &length));
  return group;
}

// Joins or leaves the group the way the receivers do: IPv4 with the group text through
// inet_addr and INADDR_ANY as interface, IPv6 with interface 0.
int ChangeMembership(SOCKET s, int af, bool join) {
  if (af == AF_INET) {
    IP_MREQ request{};
    request.imr_multiaddr.s_addr = inet_addr("239.255.7.7");
    request.imr_interface.s_addr = htonl(INADDR_ANY);
    // The raw result is handed back, so the callers decide whether a failure ends the test and can
    // still print WSAGetLastError.
    return setsockopt(s, IPPROTO_IP, join ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP,
                      reinterpret_cast<const char*>(&request), sizeof(request));
  }
  IPV6_MREQ request{};
  const SOCKADDR_STORAGE group = GroupAddress(AF_INET6);
  // Only the address is taken from the parsed group; a membership has no port.
  request.ipv6mr_multiaddr = reinterpret_cast<const SOCKADDR_IN6*>(&group)->sin6_addr;
  request.ipv6mr_interface = 0;
  return setsockopt(s, IPPROTO_IPV6, join ? IPV6_JOIN_GROUP : IPV6_LEAVE_GROUP,
                    reinterpret_cast<const char*>(&request), sizeof(request));
}

// Opens a socket bound to kPort on all addresses and joined to the group. Ownership moves to the
// caller, and closing the socket also ends the membership.
ScopedSocket Receiver(int af) {
  ScopedSocket s(socket(af, SOCK_DGRAM, IPPROTO_UDP));
  const BOOL reuse = TRUE;
  // Has to come before bind. Without it on both sockets, a second receiver could not bind the same
  // port.
  EXPECT_EQ(0, setsockopt(s.get(), SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse),
                          sizeof(reuse)));
  SOCKADDR_STORAGE any{};
  any.ss_family = static_cast<ADDRESS_FAMILY>(af);
  // The zeroed storage already means the wildcard address in both families. The IPv4 view serves
  // for IPv6 too, because the port field lies at the same offset in both structures.
  reinterpret_cast<SOCKADDR_IN*>(&any)->sin_port = htons(kPort);
  EXPECT_EQ(0, bind(s.get(), reinterpret_cast<const sockaddr*>(&any),
                    winsock_test::AddressLength(af)))
      << WSAGetLastError();
  EXPECT_EQ(0, ChangeMembership(s.get(), af, true)) << WSAGetLastError();
  return s;
}

void SendToGroup(int af, const char* text) {
  ScopedSocket sender(socket(af, SOCK_DGRAM, 0));
  // One hop keeps the datagram on the local network. The two families name the option differently
  // and use different levels, hence the branch.
  const DWORD hops = 1;
  if (af == AF_INET) {
    ASSERT_EQ(0, setsockopt(sender.get(), IPPROTO_IP, IP_MULTICAST_TTL,
                            reinterpret_cast<const char*>(&hops), sizeof(hops)));
  } else {
    ASSERT_EQ(0, setsockopt(sender.get(), IPPROTO_IPV6, IPV6_MULTICAST_HOPS,
                            reinterpret_cast<const char*>(&hops), sizeof(hops)));
  }
  const SOCKADDR_STORAGE group = GroupAddress(af);
  ASSERT_EQ(static_cast<int>(std::strlen(text)),
            sendto(sender.get(), text, static_cast<int>(std::strlen(text)), 0,
                   reinterpret_cast<const sockaddr*>(&group), winsock_test::AddressLength(af)))
      << WSAGetLastError();
}

// Carries the decision where a test body runs. Every test calls InsideNamespace first, then checks
// skipped_, then the returned flag.
class Multicast : public ::testing::TestWithParam<int> {
 protected:
  // True when the body should run here; otherwise the run inside the namespace has been
  // judged (or the test skipped).
  bool InsideNamespace() {
    const winsock_test::NamespaceResult result =
        winsock_test::RunInNetworkNamespace(CurrentTestFilter());
    if (result.run == winsock_test::NamespaceRun::Unavailable) {
      // The reason is only stored here, because GTEST_SKIP returns from the function it stands in
      // and would not end the test body from this helper.
      skipped_ = result.output;
      return false;
    }
    if (result.run == winsock_test::NamespaceRun::Finished) {
      // The result of the other run becomes this test's result, with its output attached so a
      // failure can be read from here.
      EXPECT_TRUE(result.passed) << "inside the network namespace:\n" << result.output;
      return false;
    }
    return true;
  }
  // Text here means no namespace was available; it stays empty when the body should run.
  std::string skipped_;
};

TEST_P(Multicast, JoinedGroupDeliversAndALeftGroupNoLonger) {
  const bool inside = InsideNamespace();
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  if (!inside) return;
  const int af = GetParam();
  ScopedSocket receiver = Receiver(af);
  ScopedEvent event(WSACreateEvent());
  // Selected before the send, so the arrival is recorded and signals the event.
  ASSERT_EQ(0, WSAEventSelect(receiver.get(), event.get(), FD_READ));

  SendToGroup(af, "to the group");
  const WSAEVENT events[1] = {event.get()};
  ASSERT_EQ(WSA_WAIT_EVENT_0, WSAWaitForMultipleEvents(1, events, FALSE, kPatience, FALSE));
  WSANETWORKEVENTS recorded{};
  ASSERT_EQ(0, WSAEnumNetworkEvents(receiver.get(), event.get(), &recorded));
  EXPECT_EQ(FD_READ, recorded.lNetworkEvents);
  char buffer[64] = {};
  SOCKADDR_STORAGE from{};
  int from_length = sizeof(from);
  // "to the group" is 12 bytes sent without a terminator; the zeroed 64-byte buffer supplies it
  // for the string comparison.
  ASSERT_EQ(12, recvfrom(receiver.get(), buffer, sizeof(buffer), 0,
                         reinterpret_cast<sockaddr*>(&from), &from_length));
  EXPECT_STREQ("to the group", buffer);
  char source[INET6_ADDRSTRLEN] = {};
  // NI_NUMERICHOST keeps this free of name lookups. The sender was never bound, so the address
  // shows which source the system chose for the group.
  ASSERT_EQ(0, getnameinfo(reinterpret_cast<const SOCKADDR*>(&from), from_length, source,
                           sizeof(source), nullptr, 0, NI_NUMERICHOST));
  EXPECT_STREQ(af == AF_INET ? winsock_test::kNamespaceAddress4 : winsock_test::kNamespaceAddress6,
               source);

  // The event was reset by the enumeration and FD_READ re-enabled by recvfrom, so a datagram still
  // delivered after leaving would signal it. The silence below therefore proves the point.
  ASSERT_EQ(0, ChangeMembership(receiver.get(), af, false)) << WSAGetLastError();
  SendToGroup(af, "nobody");
  EXPECT_EQ(WSA_WAIT_TIMEOUT, WSAWaitForMultipleEvents(1, events, FALSE, kQuiet, FALSE));
}

TEST_P(Multicast, TwoReceiversWithReuseBothGetTheGroup) {
  const bool inside = InsideNamespace();
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  if (!inside) return;
  const int af = GetParam();
  ScopedSocket first = Receiver(af);
  ScopedSocket second = Receiver(af);
  // A single send; each receiver must get its own copy.
  SendToGroup(af, "both");
  for (SOCKET s : {first.get(), second.get()}) {
    // A receive timeout turns a missing copy into a failed recv instead of a test that hangs. The
    // option takes milliseconds in a DWORD.
    const DWORD timeout_ms = kPatience;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout_ms),
               sizeof(timeout_ms));
    char buffer[16] = {};
    EXPECT_EQ(4, recv(s, buffer, sizeof(buffer), 0)) << WSAGetLastError();
    EXPECT_STREQ("both", buffer);
  }
}

INSTANTIATE_TEST_SUITE_P(Families, Multicast, ::testing::Values(AF_INET, AF_INET6),
                         [](const auto& info) { return winsock_test::FamilyName(info.param); });

}  // namespace
