// The RTP receive channel: binds the RTP port (searching for a free even one when the
// configured one is taken), waits for datagrams, checks each header, updates the participant
// table and queues every accepted packet whole for the "RTP Packet" pin.
#include <memory>
#include <new>

#include "rtp/receiver/channel_threads.h"
#include "rtp/receiver/rtp_packet_log.h"
#include "rtp/receiver/rtp_socket_set.h"
#include "rtp/session/rtp_header.h"

namespace {

constexpr DWORD kReceiveBufferBytes = 65536;
constexpr DWORD kSilenceMs = 30000;
constexpr LONG kPortLimit = 65535;
constexpr LONG kSecondSearchStart = 1024;
// Datagrams read from one socket before the stop event is looked at again.
constexpr int kBurstPerSocket = 256;

class CRtpReceiveChannel {
 public:
  explicit CRtpReceiveChannel(RtpReceiverData& data)
      : m_data(data), m_channel(data.rtp), m_buffer(new (std::nothrow) BYTE[kReceiveBufferBytes]()) {}

  void Run();

 private:
  BOOL OpenAt(LONG port);
  BOOL SearchPort();
  void Reopen();
  void Close() { m_sockets.CloseAll(); }
  // FALSE when the channel must end (no memory for a packet).
  BOOL ReadReady();
  // FALSE when the socket has nothing more for now; *end when the channel must end.
  BOOL ReadOne(int slot, BOOL* end);
  BOOL Accept(const BYTE* datagram, DWORD length, const RtpHeaderView& header, const SOCKADDR* from, int fromLength);
  // Hands the packets of one burst to the pin's queue in one step.
  void Flush() {
    m_data.queue.PutMany(m_pending, m_pendingCount);
    m_pendingCount = 0;
  }
  void Log(RtpLogResult result, DWORD length) {
    WriteRtpLogLine(m_channel, m_data.logLock, result, m_buffer.get(), length, m_data.queue.NumOfData() + m_pendingCount);
  }

  RtpReceiverData& m_data;
  RtpChannel& m_channel;
  std::unique_ptr<BYTE[]> m_buffer;
  CRtpSocketSet m_sockets;
  BOOL m_multicast = FALSE;
  BOOL m_ipv6 = FALSE;
  std::string m_group4;
  std::string m_group6;
  CQueueManage::Entry m_pending[kBurstPerSocket] = {};
  int m_pendingCount = 0;
};

BOOL CRtpReceiveChannel::OpenAt(LONG port) {
  m_channel.firstPort = port;
  const WORD wire = static_cast<WORD>(port);
  const BOOL opened = m_ipv6 ? m_sockets.OpenIpv6(wire, m_multicast, m_group6)
                             : m_sockets.OpenResolved(wire, m_multicast, m_group4);
  m_data.grantedReceiveBuffer = m_sockets.GrantedReceiveBuffer();
  return opened;
}

BOOL CRtpReceiveChannel::SearchPort() {
  const LONG first = m_channel.firstPort;
  LONG limit = 0;
  LONG localPort = 0;
  {
    // Read while the starting filter holds the settings lock and waits for this thread.
    limit = m_data.portSearchLimit;
    localPort = m_channel.localPort;
  }
  if (first < kPortLimit) {
    LONG tries = 0;
    for (LONG port = first;; port += 2) {
      if (OpenAt(port)) return TRUE;
      if (m_multicast) break;
      tries += 2;
      if (limit == 1 && !(localPort - 1 > tries)) break;
      if (port + 2 >= kPortLimit) break;
    }
  }
  if (!m_multicast && limit == 0 && first > kSecondSearchStart) {
    const BOOL ipv6 = m_ipv6;
    m_ipv6 = FALSE;  // the second search uses the address-list routine
    for (LONG port = kSecondSearchStart; port < first; port += 2) {
      if (OpenAt(port)) {
        m_ipv6 = ipv6;
        return TRUE;
      }
    }
    m_ipv6 = ipv6;
  }
  m_channel.firstPort = first;
  return FALSE;
}

void CRtpReceiveChannel::Reopen() {
  Close();
  // Renews a multicast membership; a unicast port that was taken meanwhile moves on.
  for (LONG port = m_channel.firstPort; port < kPortLimit; port += 2) {
    if (OpenAt(port) || m_multicast) break;
  }
}

BOOL CRtpReceiveChannel::Accept(const BYTE* datagram, DWORD length, const RtpHeaderView& header, const SOCKADDR* from,
                                int fromLength) {
  // While the graph does not run, packets are read and dropped, and the table is left alone.
  if (m_data.runFlag != 1) return TRUE;
  {
    CAutoLock guard(&m_data.listLock);
    m_data.session.OnRtpPacket(header);
    m_data.destination.OnRtpSource(from, fromLength, header.ssrc, m_data.session.Table().IsValidatedSource(header.ssrc));
  }
  BYTE* copy = new (std::nothrow) BYTE[length];
  if (copy == nullptr) {
    Log(RtpLogResult::kNoMemory, length);
    return FALSE;
  }
  std::memcpy(copy, datagram, length);
  m_pending[m_pendingCount++] = CQueueManage::Entry{copy, length, 0};
  if (DWORD* counter = m_data.packetCounter.load()) __atomic_fetch_add(counter, 1, __ATOMIC_RELAXED);
  m_data.receivedPackets.fetch_add(1, std::memory_order_relaxed);
  m_data.receivedBytes.fetch_add(length, std::memory_order_relaxed);
  Log(RtpLogResult::kSuccess, length);
  return TRUE;
}

BOOL CRtpReceiveChannel::ReadOne(int slot, BOOL* end) {
  SOCKADDR_STORAGE from{};
  int fromLength = sizeof from;
  const int received = recvfrom(m_sockets.Socket(slot), reinterpret_cast<char*>(m_buffer.get()),
                                static_cast<int>(kReceiveBufferBytes), 0, reinterpret_cast<SOCKADDR*>(&from), &fromLength);
  if (received == SOCKET_ERROR) {
    if (WSAGetLastError() != WSAEWOULDBLOCK) Log(RtpLogResult::kSocketError, 0);
    return FALSE;
  }
  const DWORD length = static_cast<DWORD>(received);
  RtpHeaderView header{};
  // The whole header is checked before any field is read: short datagrams, other versions and
  // CSRC lists or extensions that run past the end are dropped. As the payload handlers expect,
  // only packets without padding and without CSRCs are taken.
  if (CheckRtpHeader(m_buffer.get(), length, &header) != RtpHeaderCheck::kOk || header.padding ||
      header.csrcCount != 0) {
    m_data.droppedDatagrams.fetch_add(1, std::memory_order_relaxed);
    Log(RtpLogResult::kHeaderError, length);
    return TRUE;
  }
  if (!Accept(m_buffer.get(), length, header, reinterpret_cast<const SOCKADDR*>(&from), fromLength)) *end = TRUE;
  return TRUE;
}

BOOL CRtpReceiveChannel::ReadReady() {
  // One event serves every socket: it is reset first, then every socket is asked, so that a
  // datagram arriving meanwhile signals it again.
  WSAResetEvent(m_sockets.Event());
  for (int slot = 0; slot < m_sockets.Count(); ++slot) {
    WSANETWORKEVENTS events{};
    if (WSAEnumNetworkEvents(m_sockets.Socket(slot), nullptr, &events) != 0) {
      Log(RtpLogResult::kSocketError, 0);
      continue;
    }
    if ((events.lNetworkEvents & FD_READ) == 0) continue;
    BOOL end = FALSE;
    for (int n = 0; n < kBurstPerSocket && ReadOne(slot, &end) && !end; ++n) {
    }
    Flush();
    if (end) return FALSE;
  }
  return TRUE;
}

void CRtpReceiveChannel::Run() {
  {
    // Settings change only while no channel runs.
    m_multicast = m_data.multicast == 1;
    m_ipv6 = m_data.Ipv6();
    m_group4 = m_channel.ipv4;
    m_group6 = m_channel.ipv6;
  }
  const BOOL opened = m_buffer != nullptr && m_sockets.Event() != nullptr && SearchPort();
  if (!opened) {
    Close();
    ReportThreadStarted(m_channel.running, m_channel.startedEvent, FALSE);
    return;
  }
  if (!ReportThreadStarted(m_channel.running, m_channel.startedEvent, TRUE)) {
    Close();
    m_channel.running = 0;
    return;
  }
  for (;;) {
    const HANDLE handles[2] = {m_channel.stopEvent, m_sockets.Event()};
    const DWORD count = m_sockets.Count() > 0 ? 2 : 1;
    const DWORD wait = WSAWaitForMultipleEvents(count, handles, FALSE, kSilenceMs, FALSE);
    if (wait == WSA_WAIT_EVENT_0) break;
    if (wait == WSA_WAIT_TIMEOUT) {
      Reopen();
      continue;
    }
    if (wait == WSA_WAIT_FAILED) {
      Log(RtpLogResult::kWaitFailed, 0);
      break;
    }
    if (wait == WSA_WAIT_EVENT_0 + 1 && !ReadReady()) break;
  }
  Close();
  m_channel.running = 0;
}

}  // namespace

DWORD WINAPI RtpReceiveThreadProc(LPVOID parameter) { return RunThread<CRtpReceiveChannel>(parameter); }
