/*
 * Translates between the neutral Endpoint and the system's sockaddr structures, in both
 * directions. On the way out the returned length goes to the system call with the filled storage;
 * on the way back the length the system reported decides which fields may be read. Ports,
 * addresses and flow information are copied unchanged, with no byte swapping.
 */
#include "posix/posix_sockaddr.h"

#include <netinet/in.h>

#include <cstring>

namespace lumora::posix {

int SystemFamily(Family family) {
  switch (family) {
    case Family::Unspecified:
      return AF_UNSPEC;
    case Family::Inet:
      return AF_INET;
    case Family::Inet6:
      return AF_INET6;
    case Family::Unsupported:
      break;
  }
  // Negative, so it cannot be taken for AF_UNSPEC, which is 0.
  return -1;
}

Family FamilyOf(int system_family) {
  switch (system_family) {
    case AF_UNSPEC:
      return Family::Unspecified;
    case AF_INET:
      return Family::Inet;
    case AF_INET6:
      return Family::Inet6;
    default:
      return Family::Unsupported;
  }
}

socklen_t ToSystemAddress(const Endpoint& endpoint, sockaddr_storage* address) {
  // Clears padding such as sin_zero, and leaves a blank address for the families that return 0
  // below.
  std::memset(address, 0, sizeof(*address));
  if (endpoint.family == Family::Inet) {
    auto* in = reinterpret_cast<sockaddr_in*>(address);
    in->sin_family = AF_INET;
    in->sin_port = endpoint.port;
    std::memcpy(&in->sin_addr, endpoint.address, 4);
    return sizeof(sockaddr_in);
  }
  if (endpoint.family == Family::Inet6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(address);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = endpoint.port;
    in6->sin6_flowinfo = endpoint.flowinfo;
    std::memcpy(&in6->sin6_addr, endpoint.address, 16);
    in6->sin6_scope_id = endpoint.scope_id;
    return sizeof(sockaddr_in6);
  }
  return 0;
}

Endpoint FromSystemAddress(const sockaddr* address, socklen_t length) {
  Endpoint endpoint;
  // The family field is read only when the length covers it; a length of 0 gives the default,
  // Unspecified endpoint.
  if (address == nullptr || length < sizeof(sa_family_t)) return endpoint;
  endpoint.family = FamilyOf(address->sa_family);
  if (endpoint.family == Family::Inet && length >= sizeof(sockaddr_in)) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    endpoint.port = in->sin_port;
    std::memcpy(endpoint.address, &in->sin_addr, 4);
  } else if (endpoint.family == Family::Inet6 && length >= sizeof(sockaddr_in6)) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    endpoint.port = in6->sin6_port;
    endpoint.flowinfo = in6->sin6_flowinfo;
    std::memcpy(endpoint.address, &in6->sin6_addr, 16);
    endpoint.scope_id = in6->sin6_scope_id;
  } else if (endpoint.family != Family::Unspecified) {
    // Also reached by a known family whose address is cut short: AF_INET with 8 bytes fails the
    // 16-byte check above.
    endpoint.family = Family::Unsupported;
  }
  return endpoint;
}

}  // namespace lumora::posix
