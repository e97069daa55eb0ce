// Plain steps for the UDP sockets of the RTP filters' channels (the sender's and the
// receivers'), family-neutral: a destination text resolved once into an address, the multicast
// time to live or hop limit of the socket's family, binding the unspecified address, and
// joining a group.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

// A resolved address with its length, port included.
struct UdpAddress {
  SOCKADDR_STORAGE storage{};
  int length = 0;

  int Family() const { return storage.ss_family; }
  const SOCKADDR* Sockaddr() const { return reinterpret_cast<const SOCKADDR*>(&storage); }
  // The port in host order (0 for no address).
  WORD Port() const;
  void SetPort(WORD port);
  BOOL IsMulticast() const;
  // The numeric text of the address without the port ("10.0.0.1", "ff15::1").
  void HostText(char* text, size_t size) const;
};

// Name resolution of `text` (a numeric address or a host name), datagram sockets: the first
// IPv4 or IPv6 result (or only those of `family` when it is AF_INET or AF_INET6), with `port`.
// FALSE with *error (WSAGetLastError's code or the resolver's) when there is none.
BOOL ResolveUdpDestination(const char* text, WORD port, UdpAddress* out, int* error, int family = AF_UNSPEC);

// From a received datagram's source.
BOOL UdpAddressFrom(const SOCKADDR* from, int length, UdpAddress* out);

// The text's kind without resolving names: a numeric multicast address (IPv4 224 to 239, IPv6
// ff00::/8), a numeric unicast address, or neither (a name, or no address at all).
enum class AddressKind { kMulticast, kUnicast, kName };
AddressKind KindOfAddressText(const char* text);

// IP_MULTICAST_TTL on an IPv4 socket, IPV6_MULTICAST_HOPS on an IPv6 one: the IPv4 option is
// not an IPv6 socket's, and its hop limit would stay at 1.
BOOL SetMulticastHops(SOCKET socket, int family, int hops);

// The unspecified address of `family` at `port`.
BOOL BindUnspecifiedAddress(SOCKET socket, int family, WORD port);

// IP_ADD_MEMBERSHIP (interface any) or IPV6_ADD_MEMBERSHIP (interface 0) for the group.
BOOL JoinMulticastGroup(SOCKET socket, const UdpAddress& group);
// The group text resolved in the socket's `family` and joined as above; FALSE (WSAGetLastError
// set) when it does not resolve or the join fails.
BOOL JoinMulticastGroupText(SOCKET socket, int family, const char* group);
