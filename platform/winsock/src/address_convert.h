// Windows socket addresses (AF_INET 2, AF_INET6 23, Windows layouts) to and from the
// Linux side's Endpoint.
#pragma once

#include <winsock2.h>
#include <ws2ipdef.h>

#include "posix/posix_socket.h"

namespace lumora::winsock {

int WindowsFamily(posix::Family family);
posix::Family FamilyFromWindows(int af);
// The size of the family's Windows address: 16, 28, or 0 for other families.
int AddressSize(posix::Family family);

// Both return 0 or a Winsock error: WSAEFAULT for a missing or short address or buffer,
// WSAEAFNOSUPPORT for a family other than AF_INET and AF_INET6.
int ReadAddress(const sockaddr* name, int namelen, posix::Endpoint* endpoint);
int WriteAddress(const posix::Endpoint& endpoint, sockaddr* name, int* namelen);

bool IsNullAddress(const posix::Endpoint& endpoint);

}  // namespace lumora::winsock
