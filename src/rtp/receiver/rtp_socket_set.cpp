#include "rtp/receiver/rtp_socket_set.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "rtp/common/udp_destination.h"

CRtpSocketSet::CRtpSocketSet() : m_event(WSACreateEvent()) {
  for (SOCKET& socket : m_sockets) socket = INVALID_SOCKET;
}

CRtpSocketSet::~CRtpSocketSet() {
  CloseAll();
  if (m_event != nullptr) WSACloseEvent(m_event);
}

void CRtpSocketSet::CloseAll() {
  for (int slot = 0; slot < m_count; ++slot) {
    shutdown(m_sockets[slot], SD_RECEIVE);
    closesocket(m_sockets[slot]);
    m_sockets[slot] = INVALID_SOCKET;
  }
  m_count = 0;
  if (m_event != nullptr) WSAResetEvent(m_event);
}

BOOL CRtpSocketSet::Fail(SOCKET socket, int made) {
  m_lastError = WSAGetLastError();
  if (socket != INVALID_SOCKET) closesocket(socket);
  // Every socket of this call goes; those of an earlier call stay.
  while (m_count > made) {
    --m_count;
    closesocket(m_sockets[m_count]);
    m_sockets[m_count] = INVALID_SOCKET;
  }
  return FALSE;
}

BOOL CRtpSocketSet::Finish(SOCKET socket, int family) {
  const int wanted = kReceiveBuffer;
  if (setsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&wanted), sizeof wanted) != 0) return FALSE;
  int granted = 0;
  int length = sizeof granted;
  if (getsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&granted), &length) == 0 && granted != m_granted) {
    m_granted = granted;
    char line[96];
    std::snprintf(line, sizeof line, "RtpReceiveThread: SO_RCVBUF %d asked, %d granted\n", wanted, granted);
    OutputDebugStringA(line);
  }
  if (WSAEventSelect(socket, m_event, FD_READ) != 0) return FALSE;
  m_sockets[m_count] = socket;
  m_families[m_count] = family;
  ++m_count;
  return TRUE;
}

BOOL CRtpSocketSet::OpenAddressList(const ADDRINFOA* list, BOOL multicast, const std::string& group) {
  const int made = m_count;
  for (const ADDRINFOA* entry = list; entry != nullptr && m_count < kMaxSlots; entry = entry->ai_next) {
    const int family = entry->ai_family;
    SOCKET socket = ::socket(family, entry->ai_socktype, entry->ai_protocol);
    if (socket == INVALID_SOCKET) return Fail(socket, made);
    if (multicast) {
      const BOOL reuse = TRUE;
      if (setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse) != 0) {
        return Fail(socket, made);
      }
      UdpAddress bound;
      if (!UdpAddressFrom(entry->ai_addr, static_cast<int>(entry->ai_addrlen), &bound)) {
        WSASetLastError(WSAEAFNOSUPPORT);
        return Fail(socket, made);
      }
      if (!BindUnspecifiedAddress(socket, family, bound.Port()) ||
          !JoinMulticastGroupText(socket, family, group.c_str())) {
        return Fail(socket, made);
      }
    } else if (bind(socket, entry->ai_addr, static_cast<int>(entry->ai_addrlen)) != 0) {
      return Fail(socket, made);
    }
    if (!Finish(socket, family)) return Fail(socket, made);
  }
  return m_count > made;
}

BOOL CRtpSocketSet::OpenResolved(WORD port, BOOL multicast, const std::string& group4) {
  ADDRINFOA hints{};
  hints.ai_flags = AI_PASSIVE;
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  char service[8];
  std::snprintf(service, sizeof service, "%u", static_cast<unsigned>(port));
  ADDRINFOA* list = nullptr;
  // Multicast: the group's own family, with the port given to the bind.
  const int resolved = multicast ? getaddrinfo(group4.c_str(), service, &hints, &list)
                                 : getaddrinfo(nullptr, service, &hints, &list);
  if (resolved != 0) {
    m_lastError = resolved;
    return FALSE;
  }
  const BOOL opened = OpenAddressList(list, multicast, group4);
  freeaddrinfo(list);
  return opened;
}

BOOL CRtpSocketSet::OpenIpv6(WORD port, BOOL multicast, const std::string& group6) {
  const int made = m_count;
  if (m_count >= kMaxSlots) return FALSE;
  SOCKET socket = ::socket(AF_INET6, SOCK_DGRAM, 0);
  BOOL ok = socket != INVALID_SOCKET && BindUnspecifiedAddress(socket, AF_INET6, port);
  if (ok && multicast) ok = JoinMulticastGroupText(socket, AF_INET6, group6.c_str());
  if (!ok || !Finish(socket, AF_INET6)) return Fail(socket, made);
  return TRUE;
}
