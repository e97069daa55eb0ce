// The RTP send thread: takes the queued packets one at a time, writes the sender's SSRC into
// each, checks it and sends it to the destination resolved when sending started.
#include <cstdio>

#include "common/byte_order.h"
#include "rtp/sender/rtp_sender.h"
#include "rtp/sender/sender_packet_log.h"
#include "rtp/session/rtp_header.h"

DWORD WINAPI cDOVLSend_core_main::RtpSendProc(LPVOID self) {
  static_cast<cDOVLSend_core_main*>(self)->RtpSendThread();
  return 0;
}

// The set-up steps; INVALID_SOCKET (with a log line) when one fails.
SOCKET cDOVLSend_core_main::OpenRtpSocket() {
  SenderChannel& channel = m_channels[kRtpSend];
  const int family = m_rtpDestination.Family();
  SOCKET socket = ::socket(family, SOCK_DGRAM, IPPROTO_UDP);
  if (socket == INVALID_SOCKET) return INVALID_SOCKET;
  const BOOL hops = !m_multicast || SetMulticastHops(socket, family, channel.ttl);
  const BOOL bound = !hops || channel.bindLocal.load() == 0 ||
                     BindUnspecifiedAddress(socket, family, static_cast<WORD>(channel.firstPort));
  if (!hops || !bound) {
    LogPacket(nullptr, 0, PacketResult::kSocketError);
    closesocket(socket);
    return INVALID_SOCKET;
  }
  return socket;
}

void cDOVLSend_core_main::RtpSendThread() {
  SenderChannel& channel = m_channels[kRtpSend];
  SOCKET socket = OpenRtpSocket();
  if (socket == INVALID_SOCKET) return;
  channel.running = 1;
  if (!SetEvent(channel.started)) {
    closesocket(socket);
    channel.running = 0;
    return;
  }
  // The stop event first: a wait answers the lowest signalled handle, and the queue's event
  // stays signalled while packets keep coming.
  const HANDLE waits[2] = {channel.stop, m_queue.GetEvent()};
  BOOL stopped = FALSE;
  while (!stopped) {
    const DWORD waited = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    if (waited != WAIT_OBJECT_0 + 1) break;
    while (!channel.stopping.load() && SendOnePacket(socket)) {
      if (!PauseAfterPacket()) {
        stopped = TRUE;
        break;
      }
    }
    stopped = stopped || channel.stopping.load();
  }
  shutdown(socket, SD_SEND);
  closesocket(socket);
  channel.bindLocal = 0;
  channel.boundPort = -1;
  channel.running = 0;
}

// FALSE when the stop came during the pause.
BOOL cDOVLSend_core_main::PauseAfterPacket() {
  if (!m_pacing) return TRUE;
  const ULONG pause = m_packetPause.load();
  if (pause == 0) return TRUE;
  return WaitForSingleObject(m_channels[kRtpSend].stop, pause) != WAIT_OBJECT_0;
}

void cDOVLSend_core_main::TellPartnerOfPacket(DWORD tick) {
  if (m_receiverPartner && m_pPartnerReceiver != nullptr) {
    m_pPartnerReceiver->StampLocalRtpTime();
    m_pPartnerReceiver->put_LocalHoldFlag(0);
    m_pPartnerReceiver->MarkLocalSender(1);
    return;
  }
  m_session.Table().MarkLocalSender();
  m_session.Table().StampLocalRtpTime(tick);
}

// FALSE when the queue was empty. A packet that cannot be sent is dropped and the next one
// goes on.
BOOL cDOVLSend_core_main::SendOnePacket(SOCKET socket) {
  BYTE* packet = nullptr;
  DWORD_PTR size = 0;
  DWORD_PTR extra = 0;
  m_queue.GetData(&packet, &size, &extra);
  if (packet == nullptr) return FALSE;
  const DWORD length = static_cast<DWORD>(size);
  SenderChannel& channel = m_channels[kRtpSend];
  CAutoLock list(&m_listLock);
  // Too short to hold a header, or not a plain version-2 header (no padding, extension or CSRC
  // list, whose lengths this sender does not check): dropped.
  if (length >= kRtpFixedHeaderBytes) WriteBigEndian32(packet + 8, m_session.Local().ssrc);
  if (length < kRtpFixedHeaderBytes || packet[0] != 0x80) {
    if (length < kRtpFixedHeaderBytes) {
      char line[120];
      std::snprintf(line, sizeof line, "DOVL RTP Sender: a packet of %lu bytes holds no RTP header; dropped\n",
                    static_cast<unsigned long>(length));
      OutputDebugStringA(line);
    }
    LogPacket(packet, length, PacketResult::kHeaderError);
    delete[] packet;
    return TRUE;
  }
  BOOL sent = sendto(socket, reinterpret_cast<const char*>(packet), static_cast<int>(length), 0,
                     m_rtpDestination.Sockaddr(), m_rtpDestination.length) == static_cast<int>(length);
  if (sent && channel.bindLocal.load() == 0 && channel.boundPort.load() == -1) {
    SOCKADDR_STORAGE local{};
    int localLength = sizeof local;
    sent = getsockname(socket, reinterpret_cast<SOCKADDR*>(&local), &localLength) == 0;
    UdpAddress bound;
    if (sent && UdpAddressFrom(reinterpret_cast<const SOCKADDR*>(&local), localLength, &bound)) {
      channel.boundPort = bound.Port();
    }
  }
  if (!sent) {
    LogPacket(packet, length, PacketResult::kSocketError);
    delete[] packet;
    return TRUE;
  }
  LogPacket(packet, length, PacketResult::kSuccess);
  const DWORD tick = m_clock.TickMs();
  m_statistics.OnPacketSent(tick, length - kRtpFixedHeaderBytes, ReadBigEndian32(packet + 4),
                            static_cast<BYTE>(packet[1] & 0x7F));
  TellPartnerOfPacket(tick);
  delete[] packet;
  return TRUE;
}
