#include "rtp/receiver/udp_socket_steps.h"

#include <cstdio>

void PortText(WORD port, char (&text)[8]) { std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(port)); }

BOOL BindUnspecified(SOCKET socket, int family, WORD port) {
  SOCKADDR_STORAGE any{};
  int length = 0;
  if (family == AF_INET) {
    auto* in = reinterpret_cast<SOCKADDR_IN*>(&any);
    in->sin_family = AF_INET;
    in->sin_port = htons(port);
    in->sin_addr.s_addr = htonl(INADDR_ANY);
    length = sizeof(SOCKADDR_IN);
  } else {
    auto* in6 = reinterpret_cast<SOCKADDR_IN6*>(&any);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(port);
    length = sizeof(SOCKADDR_IN6);
  }
  return bind(socket, reinterpret_cast<const SOCKADDR*>(&any), length) == 0;
}

BOOL BindPassive6(SOCKET socket, WORD port) {
  ADDRINFOA hints{};
  hints.ai_flags = AI_PASSIVE;
  hints.ai_family = AF_INET6;
  hints.ai_socktype = SOCK_DGRAM;
  char service[8];
  PortText(port, service);
  ADDRINFOA* list = nullptr;
  if (getaddrinfo(nullptr, service, &hints, &list) != 0) return FALSE;
  const BOOL bound = bind(socket, list->ai_addr, static_cast<int>(list->ai_addrlen)) == 0;
  freeaddrinfo(list);
  return bound;
}

BOOL JoinGroup4(SOCKET socket, const std::string& group) {
  IP_MREQ request{};
  request.imr_multiaddr.s_addr = inet_addr(group.c_str());
  request.imr_interface.s_addr = htonl(INADDR_ANY);
  return setsockopt(socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&request), sizeof request) == 0;
}

BOOL JoinGroup6(SOCKET socket, const IN6_ADDR& group) {
  IPV6_MREQ request{};
  request.ipv6mr_multiaddr = group;
  request.ipv6mr_interface = 0;
  return setsockopt(socket, IPPROTO_IPV6, IPV6_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&request),
                    sizeof request) == 0;
}

BOOL ResolveGroup6(const std::string& group, WORD port, IN6_ADDR* address) {
  ADDRINFOA hints{};
  hints.ai_family = AF_INET6;
  hints.ai_socktype = SOCK_DGRAM;
  char service[8];
  PortText(port, service);
  ADDRINFOA* list = nullptr;
  if (getaddrinfo(group.c_str(), port != 0 ? service : nullptr, &hints, &list) != 0) return FALSE;
  *address = reinterpret_cast<const SOCKADDR_IN6*>(list->ai_addr)->sin6_addr;
  freeaddrinfo(list);
  return TRUE;
}
