// Conversions between the neutral Endpoint and the system's socket addresses, for the
// Linux side only.
#pragma once

#include <sys/socket.h>

#include "posix/posix_socket.h"

namespace lumora::posix {

int SystemFamily(Family family);
Family FamilyOf(int system_family);

// Returns the length of the system address, 0 for a family that has none.
socklen_t ToSystemAddress(const Endpoint& endpoint, sockaddr_storage* address);
Endpoint FromSystemAddress(const sockaddr* address, socklen_t length);

}  // namespace lumora::posix
