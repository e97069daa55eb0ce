/*
 * Translates between the Windows sockaddr layouts and the Endpoint that the POSIX side works with.
 * Incoming addresses go through ReadAddress, which picks the layout from the family field;
 * outgoing ones go through WriteAddress, which checks the caller's room against AddressSize.
 * Ports, flow info and scope ids are copied without a byte swap, so a port stays in network order
 * in an Endpoint. No state is kept and no last error is set here: callers act on the returned
 * code.
 */
#include "address_convert.h"

#include <algorithm>
#include <cstring>

namespace lumora::winsock {

// The IPv6 address of Windows 2000 and earlier ended before sin6_scope_id; Windows still
// accepts it.
constexpr int kShortIpv6AddressSize = 24;

int WindowsFamily(posix::Family family) {
  switch (family) {
    case posix::Family::Inet: return AF_INET;
    case posix::Family::Inet6: return AF_INET6;
    case posix::Family::Unspecified:
    case posix::Family::Unsupported: break;
  }
  // Unspecified and Unsupported both end here, so FamilyFromWindows cannot undo this mapping: it
  // turns AF_UNSPEC into Unspecified.
  return AF_UNSPEC;
}

posix::Family FamilyFromWindows(int af) {
  switch (af) {
    case AF_UNSPEC: return posix::Family::Unspecified;
    case AF_INET: return posix::Family::Inet;
    case AF_INET6: return posix::Family::Inet6;
    default: return posix::Family::Unsupported;
  }
}

int AddressSize(posix::Family family) {
  switch (family) {
    case posix::Family::Inet: return sizeof(SOCKADDR_IN);
    case posix::Family::Inet6: return sizeof(SOCKADDR_IN6);
    case posix::Family::Unspecified:
    case posix::Family::Unsupported: break;
  }
  return 0;
}

int ReadAddress(const sockaddr* name, int namelen, posix::Endpoint* endpoint) {
  // Only the family field has to be readable at this point; the full length is checked once the
  // family is known.
  if (name == nullptr || namelen < static_cast<int>(sizeof(ADDRESS_FAMILY))) return WSAEFAULT;
  // Filled locally and copied out at the end, so *endpoint is unchanged on failure.
  posix::Endpoint result;
  result.family = FamilyFromWindows(name->sa_family);
  if (result.family == posix::Family::Inet) {
    if (namelen < static_cast<int>(sizeof(SOCKADDR_IN))) return WSAEFAULT;
    SOCKADDR_IN in;
    std::memcpy(&in, name, sizeof(in));
    result.port = in.sin_port;
    std::memcpy(result.address, &in.sin_addr, 4);
  } else if (result.family == posix::Family::Inet6) {
    if (namelen < kShortIpv6AddressSize) return WSAEFAULT;
    SOCKADDR_IN6 in6{};
    // A 24-byte address leaves sin6_scope_id at the zero from the initializer; a longer one is cut
    // to the structure's 28 bytes.
    std::memcpy(&in6, name, std::min<size_t>(namelen, sizeof(in6)));
    result.port = in6.sin6_port;
    result.flowinfo = in6.sin6_flowinfo;
    std::memcpy(result.address, &in6.sin6_addr, 16);
    result.scope_id = in6.sin6_scope_id;
  } else {
    return WSAEAFNOSUPPORT;
  }
  *endpoint = result;
  return 0;
}

int WriteAddress(const posix::Endpoint& endpoint, sockaddr* name, int* namelen) {
  const int size = AddressSize(endpoint.family);
  if (size == 0) return WSAEAFNOSUPPORT;
  // *namelen is the room on entry and the size written on return; on failure it keeps its value.
  if (name == nullptr || namelen == nullptr || *namelen < size) return WSAEFAULT;
  if (endpoint.family == posix::Family::Inet) {
    SOCKADDR_IN in{};
    in.sin_family = AF_INET;
    in.sin_port = endpoint.port;
    std::memcpy(&in.sin_addr, endpoint.address, 4);
    std::memcpy(name, &in, sizeof(in));
  } else {
    SOCKADDR_IN6 in6{};
    in6.sin6_family = AF_INET6;
    in6.sin6_port = endpoint.port;
    in6.sin6_flowinfo = endpoint.flowinfo;
    std::memcpy(&in6.sin6_addr, endpoint.address, 16);
    in6.sin6_scope_id = endpoint.scope_id;
    std::memcpy(name, &in6, sizeof(in6));
  }
  *namelen = size;
  return 0;
}

bool IsNullAddress(const posix::Endpoint& endpoint) {
  if (endpoint.port != 0) return false;
  // The whole array is compared for IPv4 too, so bytes past the first four must also be zero.
  return std::all_of(std::begin(endpoint.address), std::end(endpoint.address),
                     [](uint8_t byte) { return byte == 0; });
}

}  // namespace lumora::winsock
