#include "option_table.h"

#include <ws2ipdef.h>

namespace lumora::winsock {

namespace {

using posix::IntOption;

struct Row {
  int level;
  int name;
  OptionEntry entry;
};

constexpr OptionEntry Bool(IntOption option, bool settable = true, bool byte_ok = false) {
  return {OptionKind::Bool, option, false, settable, byte_ok};
}
constexpr OptionEntry Int(IntOption option, bool settable = true, bool byte_ok = false) {
  return {OptionKind::Int, option, false, settable, byte_ok};
}
constexpr OptionEntry Special(OptionKind kind, bool join_or_receive = false,
                              bool settable = true) {
  return {kind, IntOption::Debug, join_or_receive, settable, false};
}

const Row kOptions[] = {
    {SOL_SOCKET, SO_DEBUG, Bool(IntOption::Debug)},
    {SOL_SOCKET, SO_ACCEPTCONN, Bool(IntOption::AcceptConn, false)},
    {SOL_SOCKET, SO_REUSEADDR, Bool(IntOption::ReuseAddr)},
    {SOL_SOCKET, SO_EXCLUSIVEADDRUSE, Special(OptionKind::Exclusive)},
    {SOL_SOCKET, SO_KEEPALIVE, Bool(IntOption::KeepAlive)},
    {SOL_SOCKET, SO_DONTROUTE, Bool(IntOption::DontRoute)},
    {SOL_SOCKET, SO_BROADCAST, Bool(IntOption::Broadcast)},
    {SOL_SOCKET, SO_OOBINLINE, Bool(IntOption::OobInline)},
    {SOL_SOCKET, SO_LINGER, Special(OptionKind::Linger)},
    {SOL_SOCKET, SO_DONTLINGER, Special(OptionKind::DontLinger)},
    {SOL_SOCKET, SO_SNDBUF, Int(IntOption::SendBuffer)},
    {SOL_SOCKET, SO_RCVBUF, Int(IntOption::ReceiveBuffer)},
    {SOL_SOCKET, SO_SNDLOWAT, Int(IntOption::SendLowWater)},
    {SOL_SOCKET, SO_RCVLOWAT, Int(IntOption::ReceiveLowWater)},
    {SOL_SOCKET, SO_SNDTIMEO, Special(OptionKind::Timeout, false)},
    {SOL_SOCKET, SO_RCVTIMEO, Special(OptionKind::Timeout, true)},
    {SOL_SOCKET, SO_ERROR, Special(OptionKind::Error, false, false)},
    {SOL_SOCKET, SO_TYPE, Int(IntOption::Type, false)},
    {IPPROTO_IP, IP_TOS, Int(IntOption::IpTos, true, true)},
    {IPPROTO_IP, IP_TTL, Int(IntOption::IpTtl)},
    {IPPROTO_IP, IP_MULTICAST_IF, Special(OptionKind::MulticastInterface4)},
    {IPPROTO_IP, IP_MULTICAST_TTL, Int(IntOption::IpMulticastTtl, true, true)},
    {IPPROTO_IP, IP_MULTICAST_LOOP, Bool(IntOption::IpMulticastLoop, true, true)},
    {IPPROTO_IP, IP_ADD_MEMBERSHIP, Special(OptionKind::Membership4, true)},
    {IPPROTO_IP, IP_DROP_MEMBERSHIP, Special(OptionKind::Membership4, false)},
    {IPPROTO_IPV6, IPV6_UNICAST_HOPS, Int(IntOption::Ipv6UnicastHops)},
    {IPPROTO_IPV6, IPV6_MULTICAST_IF, Int(IntOption::Ipv6MulticastIf)},
    {IPPROTO_IPV6, IPV6_MULTICAST_HOPS, Int(IntOption::Ipv6MulticastHops)},
    {IPPROTO_IPV6, IPV6_MULTICAST_LOOP, Bool(IntOption::Ipv6MulticastLoop)},
    {IPPROTO_IPV6, IPV6_ADD_MEMBERSHIP, Special(OptionKind::Membership6, true)},
    {IPPROTO_IPV6, IPV6_DROP_MEMBERSHIP, Special(OptionKind::Membership6, false)},
    {IPPROTO_IPV6, IPV6_V6ONLY, Bool(IntOption::Ipv6V6Only)},
    {IPPROTO_TCP, TCP_NODELAY, Bool(IntOption::TcpNoDelay)},
    {IPPROTO_TCP, TCP_MAXSEG, Int(IntOption::TcpMaxSegment)},
    {IPPROTO_TCP, TCP_KEEPIDLE, Int(IntOption::TcpKeepIdle)},
    {IPPROTO_TCP, TCP_KEEPINTVL, Int(IntOption::TcpKeepInterval)},
    {IPPROTO_TCP, TCP_KEEPCNT, Int(IntOption::TcpKeepCount)},
};

bool KnownLevel(int level) {
  return level == SOL_SOCKET || level == IPPROTO_IP || level == IPPROTO_IPV6 ||
         level == IPPROTO_TCP || level == IPPROTO_UDP;
}

}  // namespace

int FindOption(int level, int name, OptionEntry* entry) {
  if (!KnownLevel(level)) return WSAEINVAL;
  for (const Row& row : kOptions) {
    if (row.level == level && row.name == name) {
      *entry = row.entry;
      return 0;
    }
  }
  return WSAENOPROTOOPT;
}

}  // namespace lumora::winsock
