#include "rtp/receiver/rtcp_destination.h"

#include <cstring>

namespace {

BOOL Unspecified(const SOCKADDR_STORAGE& host) {
  if (host.ss_family == AF_INET) {
    return reinterpret_cast<const SOCKADDR_IN&>(host).sin_addr.s_addr == 0;
  }
  const IN6_ADDR& address = reinterpret_cast<const SOCKADDR_IN6&>(host).sin6_addr;
  static const IN6_ADDR kAny{};
  return std::memcmp(&address, &kAny, sizeof address) == 0;
}

}  // namespace

BOOL CRtcpDestination::Parse(const std::string& text, BOOL ipv6, SOCKADDR_STORAGE* host) {
  *host = SOCKADDR_STORAGE{};
  if (ipv6) {
    auto* in6 = reinterpret_cast<SOCKADDR_IN6*>(host);
    in6->sin6_family = AF_INET6;
    return inet_pton(AF_INET6, text.c_str(), &in6->sin6_addr) == 1;
  }
  auto* in = reinterpret_cast<SOCKADDR_IN*>(host);
  in->sin_family = AF_INET;
  return inet_pton(AF_INET, text.c_str(), &in->sin_addr) == 1;
}

BOOL CRtcpDestination::HostOf(const SOCKADDR* from, int length, SOCKADDR_STORAGE* host) const {
  *host = SOCKADDR_STORAGE{};
  if (from == nullptr) return FALSE;
  // Reports go out on a socket of the session's family: a source of the other family (the
  // unicast IPv4 session also listens on IPv6) is not a destination.
  if (from->sa_family != (m_ipv6 ? AF_INET6 : AF_INET)) return FALSE;
  if (from->sa_family == AF_INET && length >= static_cast<int>(sizeof(SOCKADDR_IN))) {
    auto* in = reinterpret_cast<SOCKADDR_IN*>(host);
    in->sin_family = AF_INET;
    in->sin_addr = reinterpret_cast<const SOCKADDR_IN*>(from)->sin_addr;
    return TRUE;
  }
  if (from->sa_family == AF_INET6 && length >= static_cast<int>(sizeof(SOCKADDR_IN6))) {
    auto* in6 = reinterpret_cast<SOCKADDR_IN6*>(host);
    in6->sin6_family = AF_INET6;
    in6->sin6_addr = reinterpret_cast<const SOCKADDR_IN6*>(from)->sin6_addr;
    in6->sin6_scope_id = reinterpret_cast<const SOCKADDR_IN6*>(from)->sin6_scope_id;
    return TRUE;
  }
  return FALSE;
}

BOOL CRtcpDestination::SameHost(const SOCKADDR_STORAGE& a, const SOCKADDR_STORAGE& b) {
  if (a.ss_family != b.ss_family) return FALSE;
  if (a.ss_family == AF_INET) {
    return reinterpret_cast<const SOCKADDR_IN&>(a).sin_addr.s_addr ==
           reinterpret_cast<const SOCKADDR_IN&>(b).sin_addr.s_addr;
  }
  return std::memcmp(&reinterpret_cast<const SOCKADDR_IN6&>(a).sin6_addr,
                     &reinterpret_cast<const SOCKADDR_IN6&>(b).sin6_addr, sizeof(IN6_ADDR)) == 0;
}

void CRtcpDestination::Reset(BOOL multicast, BOOL ipv6, const std::string& address, const std::string& device) {
  m_multicast = multicast;
  m_ipv6 = ipv6;
  m_haveStream = FALSE;
  m_haveDevice = !multicast && Parse(device, ipv6, &m_device);
  m_have = Parse(address, ipv6, &m_host) && (multicast || !Unspecified(m_host));
  if (m_haveDevice) {
    m_host = m_device;
    m_have = TRUE;
  }
}

void CRtcpDestination::OnRtpSource(const SOCKADDR* from, int length, DWORD ssrc, BOOL validated) {
  if (m_multicast || !validated) return;
  SOCKADDR_STORAGE host;
  if (!HostOf(from, length, &host)) return;
  // The first validated stream's host is the device's (or the one the host named); a second
  // source elsewhere does not take over, whatever SSRC it sends.
  if (m_haveDevice && !SameHost(host, m_device)) return;
  if (m_haveStream && !SameHost(host, m_stream)) return;
  m_haveStream = TRUE;
  m_streamSsrc = ssrc;
  m_stream = host;
  m_host = host;
  m_have = TRUE;
}

void CRtcpDestination::OnRtcpSource(const SOCKADDR* from, int length, DWORD ssrc) {
  if (m_multicast) return;
  SOCKADDR_STORAGE host;
  if (!HostOf(from, length, &host)) return;
  const BOOL device = m_haveDevice && SameHost(host, m_device);
  const BOOL stream = m_haveStream && ssrc == m_streamSsrc && SameHost(host, m_stream);
  if (!device && !stream) return;
  m_host = host;
  m_have = TRUE;
}

BOOL CRtcpDestination::Address(WORD port, SOCKADDR_STORAGE* out, int* length) const {
  if (!m_have) return FALSE;
  *out = m_host;
  if (m_host.ss_family == AF_INET) {
    reinterpret_cast<SOCKADDR_IN*>(out)->sin_port = htons(port);
    *length = sizeof(SOCKADDR_IN);
  } else {
    reinterpret_cast<SOCKADDR_IN6*>(out)->sin6_port = htons(port);
    *length = sizeof(SOCKADDR_IN6);
  }
  return TRUE;
}

std::string CRtcpDestination::Text() const {
  if (!m_have) return std::string();
  char text[65] = {};
  const void* address = m_host.ss_family == AF_INET
                            ? static_cast<const void*>(&reinterpret_cast<const SOCKADDR_IN&>(m_host).sin_addr)
                            : static_cast<const void*>(&reinterpret_cast<const SOCKADDR_IN6&>(m_host).sin6_addr);
  if (inet_ntop(m_host.ss_family, address, text, sizeof text) == nullptr) return std::string();
  return text;
}
