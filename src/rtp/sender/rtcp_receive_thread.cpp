// The RTCP receive thread: the other participants' compounds at the RTCP port (joined to the
// group in multicast mode), read into the session's participant list.
#include <evcode.h>

#include "rtp/sender/rtp_sender.h"

DWORD WINAPI cDOVLSend_core_main::RtcpReceiveProc(LPVOID self) {
  static_cast<cDOVLSend_core_main*>(self)->RtcpReceiveThread();
  return 0;
}

// INVALID_SOCKET, with the socket error raised, when a step fails.
SOCKET cDOVLSend_core_main::OpenRtcpReceiveSocket(HANDLE event) {
  const SenderChannel& channel = m_channels[kRtcpReceive];
  UdpAddress group;
  {
    CAutoLock list(&m_listLock);
    group = m_rtpDestination;
  }
  const int family = group.Family();
  SOCKET socket = ::socket(family, SOCK_DGRAM, IPPROTO_UDP);
  BOOL ready = socket != INVALID_SOCKET;
  if (ready && m_multicast) {
    const BOOL reuse = TRUE;
    ready = setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse) == 0 &&
            BindUnspecifiedAddress(socket, family, static_cast<WORD>(channel.firstPort)) &&
            JoinMulticastGroup(socket, group);
  } else if (ready) {
    ready = BindUnspecifiedAddress(socket, family, static_cast<WORD>(channel.firstPort));
  }
  const int buffer = kRtcpReceiveBuffer;
  ready = ready &&
          setsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&buffer), sizeof buffer) == 0 &&
          WSAEventSelect(socket, event, FD_READ) == 0;
  if (!ready) {
    Notify(EC_USER + 2, static_cast<LONG_PTR>(WSAGetLastError()), 0);
    if (socket != INVALID_SOCKET) closesocket(socket);
    return INVALID_SOCKET;
  }
  return socket;
}

// Every datagram waiting. In unicast mode the reports go from now on to the host of the last
// valid compound of another participant (its RTCP port stays the configured one).
void cDOVLSend_core_main::ReadCompounds(SOCKET socket, std::vector<BYTE>* buffer) {
  for (;;) {
    SOCKADDR_STORAGE from{};
    int fromLength = sizeof from;
    const int got = recvfrom(socket, reinterpret_cast<char*>(buffer->data()), static_cast<int>(buffer->size()), 0,
                             reinterpret_cast<SOCKADDR*>(&from), &fromLength);
    if (got < 0) {
      const int error = WSAGetLastError();
      if (error != WSAEWOULDBLOCK) Notify(EC_USER + 2, static_cast<LONG_PTR>(error), 0);
      return;
    }
    CAutoLock list(&m_listLock);
    BOOL rearm = FALSE;
    const RtcpReceiveResult result = m_session.OnRtcpCompound(buffer->data(), static_cast<size_t>(got), &rearm);
    UdpAddress source;
    if (result == RtcpReceiveResult::kProcessed && !m_multicast &&
        UdpAddressFrom(reinterpret_cast<const SOCKADDR*>(&from), fromLength, &source) &&
        source.Family() == m_rtcpDestination.Family()) {
      source.SetPort(m_rtcpDestination.Port());
      m_rtcpDestination = source;
    }
    if (rearm && Running(kRtcpSend)) ArmTimer();
  }
}

void cDOVLSend_core_main::RtcpReceiveThread() {
  SenderChannel& channel = m_channels[kRtcpReceive];
  HANDLE event = WSACreateEvent();
  if (event == WSA_INVALID_EVENT) {
    Notify(EC_USER + 2, static_cast<LONG_PTR>(WSAGetLastError()), 0);
    return;
  }
  SOCKET socket = OpenRtcpReceiveSocket(event);
  if (socket == INVALID_SOCKET) {
    WSACloseEvent(event);
    return;
  }
  channel.running = 1;
  if (!SetEvent(channel.started)) {
    Notify(EC_USER + 1, static_cast<LONG_PTR>(GetLastError()), 0);
    closesocket(socket);
    WSACloseEvent(event);
    channel.running = 0;
    return;
  }
  std::vector<BYTE> buffer(kRtcpBufferBytes, 0);
  const HANDLE waits[2] = {channel.stop, event};
  for (;;) {
    const DWORD waited = WaitForMultipleObjects(2, waits, FALSE, kReceiveIdleMs);
    if (waited == WAIT_OBJECT_0) break;
    if (waited == WAIT_TIMEOUT) {
      // Nothing for a while: the socket is made again (a group joined anew).
      if (socket != INVALID_SOCKET) closesocket(socket);
      socket = OpenRtcpReceiveSocket(event);
      continue;
    }
    if (waited != WAIT_OBJECT_0 + 1) {
      Notify(EC_USER + 3, 3, 0);
      break;
    }
    WSANETWORKEVENTS events{};
    if (socket != INVALID_SOCKET) {
      WSAEnumNetworkEvents(socket, event, &events);
      ReadCompounds(socket, &buffer);
    } else {
      WSAResetEvent(event);
    }
  }
  if (socket != INVALID_SOCKET) closesocket(socket);
  WSACloseEvent(event);
  channel.running = 0;
}
