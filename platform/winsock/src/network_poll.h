// Recording the network events of selected sockets from one zero-time-out poll.
#pragma once

#include <poll.h>

#include <vector>

#include "socket_table.h"

namespace lumora::winsock {

// With WinsockLock() held. True when a new network event was recorded.
bool RecordNetworkEvents(const std::vector<SocketRecord*>& records);
// With WinsockLock() held: the descriptors and events that could bring a new record.
void AddInterests(const std::vector<SocketRecord*>& records, std::vector<pollfd>& fds);

}  // namespace lumora::winsock
