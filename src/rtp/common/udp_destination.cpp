/*
 * Fills UdpAddress values from a text or a datagram's source, and sets up sockets for sending to
 * and receiving from such addresses. The family stored in the address decides how each accessor
 * reads it, so an empty address has port 0, an empty host text and is not multicast. The socket
 * steps return FALSE on failure and leave the reason in WSAGetLastError.
 */
#include "rtp/common/udp_destination.h"

#include <cstdio>
#include <cstring>

WORD UdpAddress::Port() const {
  if (Family() == AF_INET) return ntohs(reinterpret_cast<const SOCKADDR_IN*>(&storage)->sin_port);
  if (Family() == AF_INET6) return ntohs(reinterpret_cast<const SOCKADDR_IN6*>(&storage)->sin6_port);
  return 0;
}

void UdpAddress::SetPort(WORD port) {
  if (Family() == AF_INET) reinterpret_cast<SOCKADDR_IN*>(&storage)->sin_port = htons(port);
  if (Family() == AF_INET6) reinterpret_cast<SOCKADDR_IN6*>(&storage)->sin6_port = htons(port);
}

BOOL UdpAddress::IsMulticast() const {
  if (Family() == AF_INET) {
    return (ntohl(reinterpret_cast<const SOCKADDR_IN*>(&storage)->sin_addr.s_addr) >> 28) == 0xE;
  }
  if (Family() == AF_INET6) return IN6_IS_ADDR_MULTICAST(&reinterpret_cast<const SOCKADDR_IN6*>(&storage)->sin6_addr);
  return FALSE;
}

void UdpAddress::HostText(char* text, size_t size) const {
  if (size == 0) return;
  text[0] = '\0';
  const void* address = nullptr;
  if (Family() == AF_INET) address = &reinterpret_cast<const SOCKADDR_IN*>(&storage)->sin_addr;
  if (Family() == AF_INET6) address = &reinterpret_cast<const SOCKADDR_IN6*>(&storage)->sin6_addr;
  // inet_ntop fails when the buffer is too short; the text is then left empty.
  if (address == nullptr || inet_ntop(Family(), address, text, size) == nullptr) text[0] = '\0';
}

// `error` must not be null, as it is written on every path. `out` is changed only on success, so a
// caller keeps its earlier address when resolving fails.
BOOL ResolveUdpDestination(const char* text, WORD port, UdpAddress* out, int* error, int family) {
  *error = 0;
  // An empty name is refused here because getaddrinfo on Windows answers it with the local
  // computer's own addresses.
  if (text == nullptr || text[0] == '\0') {
    *error = WSAHOST_NOT_FOUND;
    return FALSE;
  }
  ADDRINFOA hints{};
  hints.ai_family = family == AF_INET || family == AF_INET6 ? family : AF_UNSPEC;
  // Naming one socket type keeps the resolver from listing an address once for each type.
  hints.ai_socktype = SOCK_DGRAM;
  ADDRINFOA* list = nullptr;
  const int resolved = getaddrinfo(text, nullptr, &hints, &list);
  if (resolved != 0) {
    *error = resolved;
    return FALSE;
  }
  BOOL found = FALSE;
  for (const ADDRINFOA* entry = list; entry != nullptr && !found; entry = entry->ai_next) {
    if ((entry->ai_family != AF_INET && entry->ai_family != AF_INET6) ||
        entry->ai_addrlen > sizeof(out->storage)) {
      continue;
    }
    *out = UdpAddress{};
    // The address was cleared first, so no bytes of a longer IPv6 address remain behind a shorter
    // IPv4 one.
    std::memcpy(&out->storage, entry->ai_addr, entry->ai_addrlen);
    out->length = static_cast<int>(entry->ai_addrlen);
    // getaddrinfo was given no service name, so the port in its result is 0 until it is set here.
    out->SetPort(port);
    found = TRUE;
  }
  freeaddrinfo(list);
  // The resolver can succeed without a usable entry; this keeps the error from being 0 when the
  // result is FALSE.
  if (!found) *error = WSAHOST_NOT_FOUND;
  return found;
}

BOOL UdpAddressFrom(const SOCKADDR* from, int length, UdpAddress* out) {
  const int family = from->sa_family;
  const int needed = family == AF_INET ? static_cast<int>(sizeof(SOCKADDR_IN))
                     : family == AF_INET6 ? static_cast<int>(sizeof(SOCKADDR_IN6))
                                          : 0;
  if (needed == 0 || length < needed) return FALSE;
  *out = UdpAddress{};
  // Only the family's own size is copied: an IPv4 source passed with a length of 128 is stored
  // with length 16.
  std::memcpy(&out->storage, from, needed);
  out->length = needed;
  return TRUE;
}

AddressKind KindOfAddressText(const char* text) {
  if (text == nullptr) return AddressKind::kName;
  IN_ADDR v4{};
  // inet_pton takes only all four decimal parts, so "10.0.0" falls through and ends as kName.
  if (inet_pton(AF_INET, text, &v4) == 1) {
    return (ntohl(v4.s_addr) >> 28) == 0xE ? AddressKind::kMulticast : AddressKind::kUnicast;
  }
  IN6_ADDR v6{};
  if (inet_pton(AF_INET6, text, &v6) == 1) {
    return IN6_IS_ADDR_MULTICAST(&v6) ? AddressKind::kMulticast : AddressKind::kUnicast;
  }
  return AddressKind::kName;
}

BOOL SetMulticastHops(SOCKET socket, int family, int hops) {
  const int level = family == AF_INET6 ? IPPROTO_IPV6 : IPPROTO_IP;
  const int option = family == AF_INET6 ? IPV6_MULTICAST_HOPS : IP_MULTICAST_TTL;
  return setsockopt(socket, level, option, reinterpret_cast<const char*>(&hops), sizeof hops) == 0;
}

BOOL BindUnspecifiedAddress(SOCKET socket, int family, WORD port) {
  SOCKADDR_STORAGE any{};
  int length = 0;
  // The IPv6 address itself is not set, because the zeroed storage already is the unspecified
  // address. Any family other than AF_INET6 is bound as IPv4.
  if (family == AF_INET6) {
    auto* in6 = reinterpret_cast<SOCKADDR_IN6*>(&any);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(port);
    length = sizeof(SOCKADDR_IN6);
  } else {
    auto* in = reinterpret_cast<SOCKADDR_IN*>(&any);
    in->sin_family = AF_INET;
    in->sin_port = htons(port);
    in->sin_addr.s_addr = htonl(INADDR_ANY);
    length = sizeof(SOCKADDR_IN);
  }
  return bind(socket, reinterpret_cast<const SOCKADDR*>(&any), length) == 0;
}

// The group must already be resolved in the socket's family: anything that is not IPv6 is read as
// an IPv4 address. Its port plays no part.
BOOL JoinMulticastGroup(SOCKET socket, const UdpAddress& group) {
  if (group.Family() == AF_INET6) {
    IPV6_MREQ request{};
    request.ipv6mr_multiaddr = reinterpret_cast<const SOCKADDR_IN6*>(&group.storage)->sin6_addr;
    request.ipv6mr_interface = 0;
    return setsockopt(socket, IPPROTO_IPV6, IPV6_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&request),
                      sizeof request) == 0;
  }
  IP_MREQ request{};
  request.imr_multiaddr = reinterpret_cast<const SOCKADDR_IN*>(&group.storage)->sin_addr;
  request.imr_interface.s_addr = htonl(INADDR_ANY);
  return setsockopt(socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&request), sizeof request) == 0;
}

BOOL JoinMulticastGroupText(SOCKET socket, int family, const char* group) {
  UdpAddress address;
  int error = 0;
  // Limiting the lookup to the socket's family keeps a name with both kinds of address from giving
  // one the socket cannot join.
  if (!ResolveUdpDestination(group, 0, &address, &error, family)) {
    // The resolver's code is stored as the last error, so callers read it the same way as a failed
    // join.
    WSASetLastError(error != 0 ? error : WSAHOST_NOT_FOUND);
    return FALSE;
  }
  return JoinMulticastGroup(socket, address);
}
