// The receive channel's sockets: up to 64 UDP sockets bound to the RTP port (one per address
// that name resolution gives, or the one IPv6 socket), all tied to one network event, so that
// the channel waits on that event and its stop event however many sockets are open (a wait
// takes at most 64 handles).
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>

class CRtpSocketSet {
 public:
  static constexpr int kMaxSlots = 64;
  // SO_RCVBUF asked of every socket, so that bursts of large video frames are not lost.
  static constexpr int kReceiveBuffer = 0xFFFFF;

  CRtpSocketSet();
  ~CRtpSocketSet();
  CRtpSocketSet(const CRtpSocketSet&) = delete;
  CRtpSocketSet& operator=(const CRtpSocketSet&) = delete;

  // The address-list routine: a socket per address of `list` (at most 64), each bound to the
  // address in unicast mode, or in multicast mode reusable, bound to the unspecified address
  // and joined to `group` (interface any). Every socket made here is closed again when one step
  // fails. TRUE when a slot is open.
  BOOL OpenAddressList(const ADDRINFOA* list, BOOL multicast, const std::string& group);
  // Resolves the port (unicast: no node; multicast: the group text) and opens the list.
  BOOL OpenResolved(WORD port, BOOL multicast, const std::string& group4);
  // The IPv6 routine: one AF_INET6 socket bound to the port, joined to `group6` in multicast
  // mode (interface 0).
  BOOL OpenIpv6(WORD port, BOOL multicast, const std::string& group6);
  void CloseAll();

  HANDLE Event() const { return m_event; }
  int Count() const { return m_count; }
  SOCKET Socket(int slot) const { return m_sockets[slot]; }
  int Family(int slot) const { return m_families[slot]; }
  // What the system granted for SO_RCVBUF on the last socket opened (0 before any).
  int GrantedReceiveBuffer() const { return m_granted; }
  // WSAGetLastError of the step that failed last.
  int LastError() const { return m_lastError; }

 private:
  BOOL Fail(SOCKET socket, int made);
  BOOL Finish(SOCKET socket, int family);

  HANDLE m_event = nullptr;
  SOCKET m_sockets[kMaxSlots];
  int m_families[kMaxSlots] = {};
  int m_count = 0;
  int m_granted = 0;
  int m_lastError = 0;
};
