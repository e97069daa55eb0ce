// The steps the receiver's channels open their UDP sockets with: binds, group joins and the
// name resolutions behind them.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>

// The unspecified address of `family` at `port`.
BOOL BindUnspecified(SOCKET socket, int family, WORD port);
// The port resolved for an IPv6 passive socket (getaddrinfo, no node) and bound.
BOOL BindPassive6(SOCKET socket, WORD port);
// IPv4: the group text through inet_addr, interface any. IPv6: interface 0.
BOOL JoinGroup4(SOCKET socket, const std::string& group);
BOOL JoinGroup6(SOCKET socket, const IN6_ADDR& group);
// The IPv6 group text resolved (with `port` as service when not 0).
BOOL ResolveGroup6(const std::string& group, WORD port, IN6_ADDR* address);
// `port` as decimal service text.
void PortText(WORD port, char (&text)[8]);
