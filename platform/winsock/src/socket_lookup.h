// The steps every socket call shares: finding the record of a SOCKET, reading its phase,
// and re-enabling a network event after the call that re-enables it on Windows.
#pragma once

#include <winsock2.h>

#include <memory>

#include "socket_table.h"

namespace lumora::winsock {

// The record of a socket, adopted and classified on first use; null, with WSAENOTSOCK
// set, for anything that is not a socket.
std::shared_ptr<SocketRecord> KnownSocket(SOCKET s);
// The descriptor of a socket (WSAENOTSOCK set and -1 for anything else), without a record.
int SocketDescriptor(SOCKET s);

NetworkEventState::Phase PhaseOf(const SocketRecord& record);

void RearmEvent(const std::shared_ptr<SocketRecord>& record, int bit);

}  // namespace lumora::winsock
