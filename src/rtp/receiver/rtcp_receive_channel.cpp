// The RTCP receive channel: the session's compounds from the RTCP port, checked (RFC 3550 A.2)
// and applied to the participant table; a BYE that pulls the next report in re-arms the send
// timer (reverse reconsideration).
#include <memory>
#include <new>

#include "common/byte_order.h"
#include "rtp/receiver/channel_threads.h"
#include "rtp/receiver/rtcp_sockets.h"

namespace {

constexpr DWORD kReceiveBufferBytes = 65536;
constexpr DWORD kSilenceMs = 30000;
constexpr int kBurst = 64;

class CRtcpReceiveChannel {
 public:
  explicit CRtcpReceiveChannel(RtpReceiverData& data)
      : m_data(data), m_channel(data.rtcpReceive), m_buffer(new (std::nothrow) BYTE[kReceiveBufferBytes]()) {}
  ~CRtcpReceiveChannel() {
    Close();
    if (m_event != nullptr) WSACloseEvent(m_event);
  }
  void Run();

 private:
  BOOL Open(BOOL reportOnly);
  void Close() {
    if (m_socket == INVALID_SOCKET) return;
    shutdown(m_socket, SD_RECEIVE);
    closesocket(m_socket);
    m_socket = INVALID_SOCKET;
  }
  // FALSE when the channel must end.
  BOOL ReadReady();
  BOOL Process(DWORD length, const SOCKADDR* from, int fromLength);

  RtpReceiverData& m_data;
  RtpChannel& m_channel;
  std::unique_ptr<BYTE[]> m_buffer;
  HANDLE m_event = nullptr;
  SOCKET m_socket = INVALID_SOCKET;
  BOOL m_ipv6 = FALSE;
  BOOL m_multicast = FALSE;
  std::string m_group;
};

BOOL CRtcpReceiveChannel::Open(BOOL reportOnly) {
  int error = 0;
  m_socket = OpenRtcpReceiveSocket(m_ipv6, m_multicast, static_cast<WORD>(m_channel.firstPort.load()), m_group, m_event,
                                   &error);
  if (m_socket != INVALID_SOCKET) return TRUE;
  m_data.events.Raise(EC_USER + 2, error, 0);
  return reportOnly;
}

BOOL CRtcpReceiveChannel::Process(DWORD length, const SOCKADDR* from, int fromLength) {
  BOOL rearm = FALSE;
  DWORD due = 0;
  {
    CAutoLock guard(&m_data.listLock);
    const RtcpReceiveResult result = m_data.session.OnRtcpCompound(m_buffer.get(), length, &rearm);
    if (result == RtcpReceiveResult::kProcessed) {
      m_data.receivedCompounds.fetch_add(1, std::memory_order_relaxed);
      // A valid compound holds at least its first packet's header and SSRC.
      m_data.destination.OnRtcpSource(from, fromLength, ReadBigEndian32(m_buffer.get() + 4));
      if (m_buffer[1] == kRtcpSenderReport && length >= kRtcpSenderReportBytes) {
        const DWORD lsr = (ReadBigEndian32(m_buffer.get() + 8) << 16) | (ReadBigEndian32(m_buffer.get() + 12) >> 16);
        m_data.senderReports.Note(lsr, m_data.clock.TickMs());
      }
    }
    if (rearm) due = m_data.session.DueInMs();
  }
  return !rearm || ArmRtcpTimer(m_data, due);
}

BOOL CRtcpReceiveChannel::ReadReady() {
  WSANETWORKEVENTS events{};
  if (WSAEnumNetworkEvents(m_socket, m_event, &events) != 0) {
    m_data.events.Raise(EC_USER + 2, WSAGetLastError(), 0);
    return TRUE;
  }
  for (int n = 0; n < kBurst; ++n) {
    SOCKADDR_STORAGE from{};
    int fromLength = sizeof from;
    const int received = recvfrom(m_socket, reinterpret_cast<char*>(m_buffer.get()), static_cast<int>(kReceiveBufferBytes),
                                  0, reinterpret_cast<SOCKADDR*>(&from), &fromLength);
    if (received == SOCKET_ERROR) {
      const int error = WSAGetLastError();
      if (error != WSAEWOULDBLOCK) m_data.events.Raise(EC_USER + 2, error, 0);
      return TRUE;
    }
    if (!Process(static_cast<DWORD>(received), reinterpret_cast<const SOCKADDR*>(&from), fromLength)) return FALSE;
  }
  return TRUE;
}

void CRtcpReceiveChannel::Run() {
  m_ipv6 = m_data.Ipv6();
  m_multicast = m_data.multicast == 1;
  m_group = m_ipv6 ? m_channel.ipv6 : m_channel.ipv4;
  m_event = WSACreateEvent();
  if (m_buffer == nullptr || m_event == nullptr || !Open(FALSE)) {
    ReportThreadStarted(m_channel.running, m_channel.startedEvent, FALSE);
    return;
  }
  if (!ReportThreadStarted(m_channel.running, m_channel.startedEvent, TRUE)) {
    m_data.events.Raise(EC_USER + 1, static_cast<LONG_PTR>(GetLastError()), 0);
    m_channel.running = 0;
    return;
  }
  for (;;) {
    const HANDLE handles[2] = {m_event, m_channel.stopEvent};
    const DWORD wait = WSAWaitForMultipleEvents(2, handles, FALSE, kSilenceMs, FALSE);
    if (wait == WSA_WAIT_EVENT_0 + 1) break;
    if (wait == WSA_WAIT_TIMEOUT) {
      // Renews a multicast membership; a failure is reported and the thread goes on.
      Close();
      Open(TRUE);
      continue;
    }
    if (wait != WSA_WAIT_EVENT_0) {
      m_data.events.Raise(EC_USER + 3, 3, 0);
      break;
    }
    if (m_socket != INVALID_SOCKET && !ReadReady()) break;
    if (m_socket == INVALID_SOCKET) WSAResetEvent(m_event);
  }
  Close();
  m_channel.running = 0;
}

}  // namespace

DWORD WINAPI RtcpReceiveThreadProc(LPVOID parameter) { return RunThread<CRtcpReceiveChannel>(parameter); }
