// The RTCP send thread: the session's reports at the intervals of RFC 3550 A.7, on the
// session's waitable timer, to the RTCP destination (the RTP destination's host at the RTCP
// port, or in unicast mode the last host heard from), and the BYE when the session ends.
#include <evcode.h>

#include "rtp/sender/rtp_sender.h"

DWORD WINAPI cDOVLSend_core_main::RtcpSendProc(LPVOID self) {
  static_cast<cDOVLSend_core_main*>(self)->RtcpSendThread();
  return 0;
}

// Under the list lock: one shot, at the next report's due time.
BOOL cDOVLSend_core_main::ArmTimer() {
  LARGE_INTEGER due{};
  due.QuadPart = -static_cast<LONGLONG>(m_session.DueInMs()) * 10000;
  if (SetWaitableTimer(m_timer, &due, 0, nullptr, nullptr, FALSE)) return TRUE;
  Notify(EC_USER + 1, static_cast<LONG_PTR>(GetLastError()), 0);
  return FALSE;
}

// Under the list lock. A failed send loses that report only.
void cDOVLSend_core_main::SendCompound(SOCKET socket, const std::vector<BYTE>& compound) {
  if (compound.empty()) return;
  const int sent = sendto(socket, reinterpret_cast<const char*>(compound.data()), static_cast<int>(compound.size()), 0,
                          m_rtcpDestination.Sockaddr(), m_rtcpDestination.length);
  if (sent != static_cast<int>(compound.size())) Notify(EC_USER + 2, static_cast<LONG_PTR>(WSAGetLastError()), 0);
}

void cDOVLSend_core_main::RtcpSendThread() {
  SenderChannel& channel = m_channels[kRtcpSend];
  int family = AF_INET;
  {
    CAutoLock list(&m_listLock);
    family = m_rtcpDestination.Family();
  }
  SOCKET socket = ::socket(family, SOCK_DGRAM, IPPROTO_UDP);
  if (socket == INVALID_SOCKET || (m_multicast && !SetMulticastHops(socket, family, channel.ttl))) {
    Notify(EC_USER + 2, static_cast<LONG_PTR>(WSAGetLastError()), 0);
    if (socket != INVALID_SOCKET) closesocket(socket);
    return;
  }
  {
    CAutoLock list(&m_listLock);
    m_session.SetPacketOverhead(family == AF_INET6 ? CRtcpSession::kIpv6UdpOverhead : CRtcpSession::kIpv4UdpOverhead);
    m_session.Start();
  }
  channel.running = 1;
  if (!SetEvent(channel.started)) {
    Notify(EC_USER + 1, static_cast<LONG_PTR>(GetLastError()), 0);
    closesocket(socket);
    channel.running = 0;
    return;
  }

  std::vector<BYTE> compound;
  BOOL armed = FALSE;
  {
    CAutoLock list(&m_listLock);
    armed = ArmTimer();
  }
  const HANDLE waits[2] = {channel.stop, m_timer};
  BOOL ended = !armed;
  while (!ended) {
    const DWORD waited = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    CAutoLock list(&m_listLock);
    if (waited == WAIT_OBJECT_0) {
      // The BYE leaves with the next report due; when the filter goes, at once.
      m_session.Leave(m_byeReason);
      if (m_abandonRtcp.load()) {
        m_session.BuildCompound(&compound);
        SendCompound(socket, compound);
        ended = TRUE;
      }
    } else if (waited == WAIT_OBJECT_0 + 1) {
      const RtcpTimerAction action = m_session.OnTimer(&compound);
      if (action != RtcpTimerAction::kWait) SendCompound(socket, compound);
      ended = action == RtcpTimerAction::kSentBye || !ArmTimer();
    } else {
      Notify(EC_USER + 1, static_cast<LONG_PTR>(GetLastError()), 0);
      ended = TRUE;
    }
  }
  CancelWaitableTimer(m_timer);
  closesocket(socket);
  channel.running = 0;
}
