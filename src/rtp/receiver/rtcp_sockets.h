// The sockets of the two RTCP channels.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>

// The RTCP send socket: in multicast mode with the time to live (IPv4) or hop limit (IPv6) of
// the channel, bound to `localPort` when the source port is fixed. INVALID_SOCKET with
// *error set when a step fails.
SOCKET OpenRtcpSendSocket(BOOL ipv6, BOOL multicast, LONG ttl, BOOL fixedSourcePort, WORD localPort, int* error);

// The RTCP receive socket, bound to `port` (no address reuse), in multicast mode joined to the
// group (IPv4: interface any; IPv6: interface 0), SO_RCVBUF 65,535 bytes, FD_READ on `event`.
SOCKET OpenRtcpReceiveSocket(BOOL ipv6, BOOL multicast, WORD port, const std::string& group, HANDLE event,
                             int* error);
