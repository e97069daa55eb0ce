// The RTCP send channel: the session's reports at the times RFC 3550 A.7 gives, driven by the
// session's waitable timer, and the BYE when the session ends.
#include <memory>
#include <vector>

#include "rtp/receiver/channel_threads.h"
#include "rtp/receiver/rtcp_sockets.h"

namespace {

class CRtcpSendChannel {
 public:
  explicit CRtcpSendChannel(RtpReceiverData& data) : m_data(data), m_channel(data.rtcpSend) {}
  void Run();

 private:
  BOOL Arm(DWORD dueMs) { return ArmRtcpTimer(m_data, dueMs); }
  void Send();
  void End() {
    if (m_socket != INVALID_SOCKET) closesocket(m_socket);
    m_socket = INVALID_SOCKET;
    m_channel.fixedSourcePort = 0;
    m_channel.rtcpSourcePort = -1;
    m_channel.running = 0;
  }
  void SocketFailure(int error) { m_data.events.Raise(EC_USER + 2, error, 0); }

  RtpReceiverData& m_data;
  RtpChannel& m_channel;
  SOCKET m_socket = INVALID_SOCKET;
  BOOL m_ipv6 = FALSE;
  std::vector<BYTE> m_compound;
};

void CRtcpSendChannel::Send() {
  SOCKADDR_STORAGE to{};
  int length = 0;
  BOOL known = FALSE;
  {
    CAutoLock guard(&m_data.listLock);
    known = m_data.destination.Address(static_cast<WORD>(m_channel.secondPort.load()), &to, &length);
  }
  // In unicast mode nothing is sent until the device is known: a report to the unspecified
  // address would go to this host.
  if (!known) return;
  if (sendto(m_socket, reinterpret_cast<const char*>(m_compound.data()), static_cast<int>(m_compound.size()), 0,
             reinterpret_cast<const SOCKADDR*>(&to), length) == SOCKET_ERROR) {
    SocketFailure(WSAGetLastError());
    return;
  }
  m_data.sentCompounds.fetch_add(1, std::memory_order_relaxed);
  if (m_channel.fixedSourcePort == 0 && m_channel.rtcpSourcePort == -1) {
    SOCKADDR_STORAGE local{};
    int localLength = sizeof local;
    if (getsockname(m_socket, reinterpret_cast<SOCKADDR*>(&local), &localLength) == 0) {
      const WORD port = local.ss_family == AF_INET ? reinterpret_cast<SOCKADDR_IN&>(local).sin_port
                                                   : reinterpret_cast<SOCKADDR_IN6&>(local).sin6_port;
      m_channel.rtcpSourcePort = ntohs(port);
    }
  }
}

void CRtcpSendChannel::Run() {
  m_ipv6 = m_data.Ipv6();
  int error = 0;
  m_socket = OpenRtcpSendSocket(m_ipv6, m_data.multicast == 1, m_channel.ttl, m_channel.fixedSourcePort != 0,
                                static_cast<WORD>(m_channel.firstPort.load()), &error);
  if (m_socket == INVALID_SOCKET) {
    SocketFailure(error);
    End();
    ReportThreadStarted(m_channel.running, m_channel.startedEvent, FALSE);
    return;
  }
  // Reported before the list lock is taken: the starting filter holds it while it waits.
  if (!ReportThreadStarted(m_channel.running, m_channel.startedEvent, TRUE)) {
    m_data.events.Raise(EC_USER + 1, static_cast<LONG_PTR>(GetLastError()), 0);
    End();
    return;
  }
  DWORD due = 0;
  {
    CAutoLock guard(&m_data.listLock);
    m_data.session.SetPacketOverhead(m_ipv6 ? CRtcpSession::kIpv6UdpOverhead : CRtcpSession::kIpv4UdpOverhead);
    m_data.session.Start();
    due = m_data.session.DueInMs();
  }
  if (!Arm(due)) {
    End();
    return;
  }
  const HANDLE handles[2] = {m_data.rtcpTimer, m_channel.stopEvent};
  for (;;) {
    const DWORD wait = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    if (wait == WAIT_OBJECT_0 + 1) {
      // Leaving: the next report due carries the BYE; the timer stays armed.
      CAutoLock guard(&m_data.listLock);
      m_data.session.Leave(m_data.byeReason.c_str());
      continue;
    }
    if (wait != WAIT_OBJECT_0) {
      m_data.events.Raise(EC_USER + 3, 3, 0);
      break;
    }
    RtcpTimerAction action = RtcpTimerAction::kWait;
    {
      CAutoLock guard(&m_data.listLock);
      action = m_data.session.OnTimer(&m_compound);
      due = m_data.session.DueInMs();
    }
    if (action != RtcpTimerAction::kWait) Send();
    if (action == RtcpTimerAction::kSentBye || !Arm(due)) break;
  }
  End();
}

}  // namespace

DWORD WINAPI RtcpSendThreadProc(LPVOID parameter) { return RunThread<CRtcpSendChannel>(parameter); }
