// Internet protocol definitions with their Windows values: the IPv6 socket address with
// its scope id, multicast requests, and the option numbers of the IPPROTO_IP, IPPROTO_IPV6
// and IPPROTO_TCP levels. They are translated to Linux's own numbers inside the platform.
#pragma once

#include <ws2def.h>
#include <in6addr.h>

namespace lumora::winsock {

struct sockaddr_in6 {
  ADDRESS_FAMILY sin6_family;
  USHORT sin6_port;
  ULONG sin6_flowinfo;
  struct in6_addr sin6_addr;
  union {
    ULONG sin6_scope_id;
    SCOPE_ID sin6_scope_struct;
  };
};

union _SOCKADDR_INET {
  struct sockaddr_in Ipv4;
  struct sockaddr_in6 Ipv6;
  ADDRESS_FAMILY si_family;
};

struct ip_mreq {
  struct in_addr imr_multiaddr;
  struct in_addr imr_interface;
};

struct ip_mreq_source {
  struct in_addr imr_multiaddr;
  struct in_addr imr_sourceaddr;
  struct in_addr imr_interface;
};

struct ipv6_mreq {
  struct in6_addr ipv6mr_multiaddr;
  ULONG ipv6mr_interface;
};

inline constexpr in6_addr in6addr_any{};
inline constexpr in6_addr in6addr_loopback{{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}};

static_assert(sizeof(sockaddr_in6) == 28, "Windows SOCKADDR_IN6 is 28 bytes");
static_assert(sizeof(ipv6_mreq) == 20, "Windows IPV6_MREQ is 20 bytes");

}  // namespace lumora::winsock

using lumora::winsock::sockaddr_in6;
using lumora::winsock::_SOCKADDR_INET;
using lumora::winsock::ip_mreq;
using lumora::winsock::ip_mreq_source;
using lumora::winsock::ipv6_mreq;
using lumora::winsock::in6addr_any;
using lumora::winsock::in6addr_loopback;

typedef struct sockaddr_in6 SOCKADDR_IN6, *PSOCKADDR_IN6, *LPSOCKADDR_IN6;
typedef struct sockaddr_in6 SOCKADDR_IN6_LH, *PSOCKADDR_IN6_LH, *LPSOCKADDR_IN6_LH;
typedef union _SOCKADDR_INET SOCKADDR_INET, *PSOCKADDR_INET;
typedef struct ip_mreq IP_MREQ, *PIP_MREQ;
typedef struct ip_mreq_source IP_MREQ_SOURCE, *PIP_MREQ_SOURCE;
typedef struct ipv6_mreq IPV6_MREQ, *PIPV6_MREQ;

#define IN6ADDR_ANY_INIT {{{0}}}
#define IN6ADDR_LOOPBACK_INIT {{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}}

// IPPROTO_IP options.
#define IP_OPTIONS 1
#define IP_HDRINCL 2
#define IP_TOS 3
#define IP_TTL 4
#define IP_MULTICAST_IF 9
#define IP_MULTICAST_TTL 10
#define IP_MULTICAST_LOOP 11
#define IP_ADD_MEMBERSHIP 12
#define IP_DROP_MEMBERSHIP 13
#define IP_DONTFRAGMENT 14
#define IP_ADD_SOURCE_MEMBERSHIP 15
#define IP_DROP_SOURCE_MEMBERSHIP 16
#define IP_BLOCK_SOURCE 17
#define IP_UNBLOCK_SOURCE 18
#define IP_PKTINFO 19
#define IP_HOPLIMIT 21
#define IP_RECEIVE_BROADCAST 22
#define IP_RECVIF 24
#define IP_RECVDSTADDR 25
#define IP_UNICAST_IF 31

#define IP_DEFAULT_MULTICAST_TTL 1
#define IP_DEFAULT_MULTICAST_LOOP 1
#define IP_MAX_MEMBERSHIPS 20

// IPPROTO_IPV6 options.
#define IPV6_HOPOPTS 1
#define IPV6_HDRINCL 2
#define IPV6_UNICAST_HOPS 4
#define IPV6_MULTICAST_IF 9
#define IPV6_MULTICAST_HOPS 10
#define IPV6_MULTICAST_LOOP 11
#define IPV6_ADD_MEMBERSHIP 12
#define IPV6_JOIN_GROUP IPV6_ADD_MEMBERSHIP
#define IPV6_DROP_MEMBERSHIP 13
#define IPV6_LEAVE_GROUP IPV6_DROP_MEMBERSHIP
#define IPV6_DONTFRAG 14
#define IPV6_PKTINFO 19
#define IPV6_HOPLIMIT 21
#define IPV6_PROTECTION_LEVEL 23
#define IPV6_RECVIF 24
#define IPV6_CHECKSUM 26
#define IPV6_V6ONLY 27
#define IPV6_UNICAST_IF 31

// IPPROTO_TCP options beyond TCP_NODELAY (winsock2.h).
#define TCP_KEEPALIVE 3
#define TCP_KEEPIDLE TCP_KEEPALIVE
#define TCP_MAXSEG 4
#define TCP_KEEPCNT 16
#define TCP_KEEPINTVL 17

// Address classification, as the inline helpers of Windows' ws2ipdef.h.
inline bool IN6_ADDR_EQUAL(const IN6_ADDR* a, const IN6_ADDR* b) {
  for (int i = 0; i < 16; ++i) {
    if (a->u.Byte[i] != b->u.Byte[i]) return false;
  }
  return true;
}
inline bool IN6_IS_ADDR_UNSPECIFIED(const IN6_ADDR* a) { return IN6_ADDR_EQUAL(a, &in6addr_any); }
inline bool IN6_IS_ADDR_LOOPBACK(const IN6_ADDR* a) {
  return IN6_ADDR_EQUAL(a, &in6addr_loopback);
}
inline bool IN6_IS_ADDR_MULTICAST(const IN6_ADDR* a) { return a->u.Byte[0] == 0xff; }
inline bool IN6_IS_ADDR_LINKLOCAL(const IN6_ADDR* a) {
  return a->u.Byte[0] == 0xfe && (a->u.Byte[1] & 0xc0) == 0x80;
}
inline bool IN6_IS_ADDR_SITELOCAL(const IN6_ADDR* a) {
  return a->u.Byte[0] == 0xfe && (a->u.Byte[1] & 0xc0) == 0xc0;
}
inline bool IN6_IS_ADDR_V4MAPPED(const IN6_ADDR* a) {
  for (int i = 0; i < 10; ++i) {
    if (a->u.Byte[i] != 0) return false;
  }
  return a->u.Byte[10] == 0xff && a->u.Byte[11] == 0xff;
}
inline bool IN6_IS_ADDR_V4COMPAT(const IN6_ADDR* a) {
  for (int i = 0; i < 12; ++i) {
    if (a->u.Byte[i] != 0) return false;
  }
  return !IN6_IS_ADDR_UNSPECIFIED(a) && !IN6_IS_ADDR_LOOPBACK(a);
}
inline bool IN6_IS_ADDR_MC_NODELOCAL(const IN6_ADDR* a) {
  return IN6_IS_ADDR_MULTICAST(a) && (a->u.Byte[1] & 0x0f) == 1;
}
inline bool IN6_IS_ADDR_MC_LINKLOCAL(const IN6_ADDR* a) {
  return IN6_IS_ADDR_MULTICAST(a) && (a->u.Byte[1] & 0x0f) == 2;
}
inline bool IN6_IS_ADDR_MC_SITELOCAL(const IN6_ADDR* a) {
  return IN6_IS_ADDR_MULTICAST(a) && (a->u.Byte[1] & 0x0f) == 5;
}
inline bool IN6_IS_ADDR_MC_ORGLOCAL(const IN6_ADDR* a) {
  return IN6_IS_ADDR_MULTICAST(a) && (a->u.Byte[1] & 0x0f) == 8;
}
inline bool IN6_IS_ADDR_MC_GLOBAL(const IN6_ADDR* a) {
  return IN6_IS_ADDR_MULTICAST(a) && (a->u.Byte[1] & 0x0f) == 0x0e;
}

// IPv4 classification on an address in network order.
#define IN4_CLASSD(i) (((ULONG)(i) & 0x000000f0) == 0x000000e0)
#define IN4_IS_ADDR_MULTICAST(a) IN4_CLASSD((a)->s_addr)
#define IN_MULTICAST(i) (((ULONG)(i) & 0xf0000000) == 0xe0000000)
#define IN_CLASSD(i) IN_MULTICAST(i)
