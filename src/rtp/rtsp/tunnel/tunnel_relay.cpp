#include "rtp/rtsp/tunnel/tunnel_relay.h"

#include <winsock2.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "rtp/rtsp/rtsp_session_thread.h"
#include "rtp/rtsp/tunnel/tunnel_halves.h"
#include "rtp/rtsp/tunnel/tunnel_headers.h"

static_assert(sizeof(SOCKET) == sizeof(UINT_PTR) && static_cast<UINT_PTR>(INVALID_SOCKET) == ~static_cast<UINT_PTR>(0));

namespace {

constexpr WORD kFirstRelayPort = 40000;
constexpr int kReceiveBufferBytes = 65536;
constexpr int kSendBufferBytes = 65536;
constexpr DWORD kControlWaitMs = 10000;
constexpr DWORD kThreadStartWaitMs = 10000;
constexpr timeval kWritableWait = {0, 50000};

bool IsLoopback(const sockaddr_in& address) { return (ntohl(address.sin_addr.s_addr) >> 24) == 127; }

void Log(const char* text) { OutputDebugStringA(text); }

void PutUpstream(RtspReceiverShared& gd, const std::vector<BYTE>& message) {
  BYTE* copy = new (std::nothrow) BYTE[message.size()];
  if (copy == nullptr) return;
  std::memcpy(copy, message.data(), message.size());
  gd.upstreamQueue->PutData(copy, 0, message.size());
}

// Both halves started, or neither left: the relay thread's start and its clean-up.
BOOL StartHalves(RtspReceiverShared& gd) {
  return StartTunnelHalf(gd, TunnelGetThreadProc, &gd.get.thread, gd.get.acknowledgeEvent, gd.get.alive) &&
         StartTunnelHalf(gd, TunnelPostThreadProc, &gd.post.thread, gd.post.acknowledgeEvent, gd.post.alive);
}

void EndHalves(RtspReceiverShared& gd) {
  StopTunnelPostRequest(gd);
  const BOOL postEnded = EndTunnelHalf(gd, &gd.post.thread, gd.post.exitEvent, gd.post.acknowledgeEvent);
  StopTunnelGetRequest(gd);
  const BOOL getEnded = EndTunnelHalf(gd, &gd.get.thread, gd.get.exitEvent, gd.get.acknowledgeEvent);
  if (!postEnded || !getEnded) gd.threadLeftRunning = 1;
}

DWORD WINAPI RelayThreadProc(LPVOID shared) {
  RtspReceiverShared& gd = *static_cast<RtspReceiverShared*>(shared);
  WSADATA data{};
  const bool started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  COverHTTPThread* relay = started ? new (std::nothrow) COverHTTPThread(&gd) : nullptr;
  if (relay != nullptr && StartHalves(gd)) {
    gd.tunnelCookie = 0;
    gd.relay = relay;
    gd.relayAlive = 1;
    SetEvent(gd.relayAcknowledgeEvent);
    relay->Run();
  }
  // Once published, the object stays with the shared block: the session thread may still hold
  // its address.
  if (relay != nullptr && gd.relay.load() != relay) delete relay;
  EndHalves(gd);
  if (started) WSACleanup();
  gd.relayAlive = 0;
  SetEvent(gd.relayAcknowledgeEvent);
  return 0;
}

}  // namespace

COverHTTPThread::COverHTTPThread(RtspReceiverShared* gd) : m_gd(gd), m_receiveBuffer(kReceiveBufferBytes) {
  m_socketEvent = WSACreateEvent();
  m_controlDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
}

COverHTTPThread::~COverHTTPThread() {
  CloseConnection();
  CloseListener();
  if (m_socketEvent != nullptr) WSACloseEvent(m_socketEvent);
  if (m_controlDone != nullptr) CloseHandle(m_controlDone);
}

BOOL COverHTTPThread::OpenRelaySocket() {
  CloseListener();
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == kNoSocket) return FALSE;
  const int sendBuffer = kSendBufferBytes;
  setsockopt(listener, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&sendBuffer), sizeof sendBuffer);
  // The same port again within one start attempt, although connections to it still linger.
  const BOOL reuse = TRUE;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const WORD previous = m_port.load();
  bool bound = false;
  for (DWORD port = previous != 0 ? previous : kFirstRelayPort; port <= 65535 && !bound; ++port) {
    address.sin_port = htons(static_cast<u_short>(port));
    bound = bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (bound) m_port = static_cast<WORD>(port);
    if (!bound && port == previous) port = kFirstRelayPort - 1;  // the old port is taken: from the start
  }
  if (!bound || listen(listener, 1) != 0 || WSAEventSelect(listener, m_socketEvent, FD_ACCEPT) != 0) {
    closesocket(listener);
    Log("COverHTTPThread: no local port to listen on\n");
    return FALSE;
  }
  m_listener = listener;
  return TRUE;
}

void COverHTTPThread::CloseListener() {
  if (m_listener == kNoSocket) return;
  closesocket(m_listener);
  m_listener = kNoSocket;
}

void COverHTTPThread::CloseConnection() {
  if (m_connection == kNoSocket) return;
  closesocket(m_connection);
  m_connection = kNoSocket;
}

WORD COverHTTPThread::ExpectConnection() {
  if (m_gd->relayAlive.load() != 1) return 0;
  const LONG ticket = m_requested.fetch_add(1) + 1;
  m_expecting = 1;
  SetEvent(m_gd->relayControlEvent);
  const DWORD start = GetTickCount();
  while (m_applied.load() < ticket) {
    const DWORD waited = GetTickCount() - start;
    if (waited >= kControlWaitMs) return 0;
    WaitForSingleObject(m_controlDone, kControlWaitMs - waited);
  }
  return m_reachable.load() != 0 ? m_port.load() : 0;
}

void COverHTTPThread::EndExpecting() {
  const LONG ticket = m_requested.fetch_add(1) + 1;
  m_expecting = 0;
  SetEvent(m_gd->relayControlEvent);
  const DWORD start = GetTickCount();
  while (m_applied.load() < ticket && m_gd->relayAlive.load() == 1) {
    const DWORD waited = GetTickCount() - start;
    if (waited >= kControlWaitMs) return;
    WaitForSingleObject(m_controlDone, kControlWaitMs - waited);
  }
}

void COverHTTPThread::RtspCall_SocketClose() {
  m_closeRequested = 1;
  SetEvent(m_gd->relayControlEvent);
}

void COverHTTPThread::Control() {
  const LONG ticket = m_requested.load();
  if (m_closeRequested.exchange(0) != 0) ResetRelayConnection(FALSE);
  if (m_expecting.load() != 0) {
    if (m_connection == kNoSocket && m_listener == kNoSocket) OpenRelaySocket();
  } else {
    CloseListener();
  }
  // A connection still open belongs to the session the library is about to stop; the
  // listener comes back on the same port once it closes.
  m_reachable = m_listener != kNoSocket || m_connection != kNoSocket ? 1 : 0;
  m_applied = ticket;
  SetEvent(m_controlDone);
}

void COverHTTPThread::OnSocketEvent() {
  const SOCKET current = m_connection != kNoSocket ? m_connection : m_listener;
  WSANETWORKEVENTS events{};
  if (current == kNoSocket || WSAEnumNetworkEvents(current, m_socketEvent, &events) != 0) {
    WSAResetEvent(m_socketEvent);
    return;
  }
  if (current == m_listener) {
    if ((events.lNetworkEvents & FD_ACCEPT) != 0) AcceptRelayConnection();
    return;
  }
  if ((events.lNetworkEvents & (FD_READ | FD_CLOSE)) != 0) ReadRelayRequest();
}

void COverHTTPThread::AcceptRelayConnection() {
  sockaddr_in peer{};
  int length = sizeof peer;
  const SOCKET connection = accept(m_listener, reinterpret_cast<sockaddr*>(&peer), &length);
  if (connection == kNoSocket) {
    if (WSAGetLastError() != WSAEWOULDBLOCK) ResetRelayConnection(TRUE);
    return;
  }
  if (m_expecting.load() == 0 || !IsLoopback(peer)) {
    closesocket(connection);
    Log("COverHTTPThread: a connection not expected refused\n");
    return;
  }
  // One local connection at a time: nothing else is accepted while it lasts.
  CloseListener();
  m_connection = connection;
  const int sendBuffer = kSendBufferBytes;
  setsockopt(m_connection, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&sendBuffer), sizeof sendBuffer);
  WSAEventSelect(m_connection, m_socketEvent, FD_READ | FD_CLOSE);
  m_reader.Clear();
  m_held.clear();
  m_getUp = FALSE;
  m_gd->tunnelCookie = 0;
}

void COverHTTPThread::ReadRelayRequest() {
  for (;;) {
    const int got = recv(m_connection, reinterpret_cast<char*>(m_receiveBuffer.data()), kReceiveBufferBytes, 0);
    if (got < 0 && WSAGetLastError() == WSAEWOULDBLOCK) return;
    if (got <= 0) {
      // The library closed (or the connection broke): the tunnel ends with it. What it wrote
      // before closing has been handed over; an unfinished message is dropped.
      ResetRelayConnection(TRUE);
      return;
    }
    m_reader.Append(m_receiveBuffer.data(), static_cast<size_t>(got));
    std::vector<BYTE> message;
    CRelayRequestReader::Status status;
    while ((status = m_reader.Next(&message)) == CRelayRequestReader::Status::kMessage) HandOver(std::move(message));
    if (status == CRelayRequestReader::Status::kRefused) {
      Log("COverHTTPThread: the library's stream cannot be framed, connection reset\n");
      ResetRelayConnection(TRUE);
      return;
    }
  }
}

void COverHTTPThread::HandOver(std::vector<BYTE>&& message) {
  // The first message of a connection opens its tunnel: a new cookie and a new GET; it and
  // any that follow wait until the GET is up, then go out in order.
  if (m_gd->tunnelCookie.load() == 0) {
    m_gd->tunnelCookie = NewTunnelCookie();
    m_held.clear();
    m_getUp = FALSE;
    m_held.push_back(std::move(message));
    SetEvent(m_gd->get.startEvent);
  } else if (!m_getUp) {
    m_held.push_back(std::move(message));
  } else {
    PutUpstream(*m_gd, message);
  }
}

void COverHTTPThread::OnGetUp() {
  if (m_gd->tunnelCookie.load() == 0 || m_connection == kNoSocket) return;
  for (const std::vector<BYTE>& message : m_held) PutUpstream(*m_gd, message);
  m_held.clear();
  m_getUp = TRUE;
}

BOOL COverHTTPThread::ExitRequested() {
  if (WaitForSingleObject(m_gd->relayExitEvent, 0) != WAIT_OBJECT_0) return FALSE;
  SetEvent(m_gd->relayExitEvent);  // for the main loop
  return TRUE;
}

// Everything, however few bytes each send takes: the socket is non-blocking, so a full send
// buffer (a library slow to read) waits for room, up to the time-out setting in all.
BOOL COverHTTPThread::SendAll(const BYTE* data, size_t length) {
  const DWORD limit = RtspStopWaitMs(*m_gd);
  const DWORD start = GetTickCount();
  size_t sent = 0;
  while (sent < length) {
    const int chunk = length - sent > 0x40000000 ? 0x40000000 : static_cast<int>(length - sent);
    const int n = send(m_connection, reinterpret_cast<const char*>(data + sent), chunk, 0);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    const int error = WSAGetLastError();
    if (n == 0 || error != WSAEWOULDBLOCK || GetTickCount() - start > limit || ExitRequested()) {
      char line[128];
      std::snprintf(line, sizeof line, "COverHTTPThread::RtspSend() failed after %zu of %zu bytes, error %d\n", sent,
                    length, error);
      Log(line);
      return FALSE;
    }
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(m_connection, &writable);
    timeval wait = kWritableWait;
    select(0, nullptr, &writable, nullptr, &wait);
  }
  return TRUE;
}

BOOL COverHTTPThread::RtspSend() {
  BYTE* data = nullptr;
  DWORD_PTR size = 0;
  DWORD_PTR length = 0;
  m_gd->downstreamQueue->GetData(&data, &size, &length);
  if (data == nullptr) {
    m_gd->downstreamQueue->ResetEventWhenEmpty();
    return TRUE;
  }
  const BOOL sent = m_connection == kNoSocket || SendAll(data, length);
  delete[] data;
  return sent;
}

void COverHTTPThread::ResetRelayConnection(BOOL listenAgain) {
  RtspReceiverShared& gd = *m_gd;
  CloseConnection();
  m_reader.Clear();
  m_held.clear();
  m_getUp = FALSE;
  gd.tunnelCookie = 0;
  // The GET half ends its request and answers; a failure it reported on the way belongs to
  // the tunnel just ended.
  StopTunnelGetRequest(gd);
  SetEvent(gd.get.stopEvent);
  WaitForSingleObject(gd.get.acknowledgeEvent, RtspStopWaitMs(gd));
  ResetEvent(gd.get.failedEvent);
  ResetEvent(gd.getUpEvent);
  StopTunnelPostRequest(gd);
  gd.downstreamQueue->RemoveAll();
  gd.upstreamQueue->RemoveAll();
  if (listenAgain && m_expecting.load() != 0) OpenRelaySocket();
}

void COverHTTPThread::Run() {
  RtspReceiverShared& gd = *m_gd;
  // The exit first: a stream that keeps the downstream queue full must not hold it back.
  const HANDLE events[6] = {gd.relayExitEvent, gd.relayControlEvent, m_socketEvent,
                            gd.get.failedEvent, gd.getUpEvent,     gd.downstreamQueue->GetEvent()};
  for (;;) {
    const DWORD woke = WaitForMultipleObjects(6, events, FALSE, INFINITE);
    switch (woke) {
      case WAIT_OBJECT_0:
        break;
      case WAIT_OBJECT_0 + 1:
        Control();
        continue;
      case WAIT_OBJECT_0 + 2:
        OnSocketEvent();
        continue;
      case WAIT_OBJECT_0 + 3:
        ResetRelayConnection(TRUE);
        continue;
      case WAIT_OBJECT_0 + 4:
        OnGetUp();
        continue;
      case WAIT_OBJECT_0 + 5:
        if (!RtspSend()) ResetRelayConnection(TRUE);
        continue;
      default:
        break;
    }
    break;
  }
  CloseConnection();
  CloseListener();
  m_expecting = 0;
  m_reachable = 0;
  m_applied = m_requested.load();
  SetEvent(m_controlDone);
}

HRESULT StartRelayThread(RtspReceiverShared* gd) {
  gd->relayThread = CreateThread(nullptr, 0, RelayThreadProc, gd, 0, nullptr);
  if (gd->relayThread == nullptr) return E_OUTOFMEMORY;
  WaitForSingleObject(gd->relayAcknowledgeEvent, kThreadStartWaitMs);
  if (!ResetEvent(gd->relayAcknowledgeEvent) || gd->relayAlive.load() != 1) {
    // It ended (or never came up): nothing is left running.
    WaitForSingleObject(gd->relayThread, kThreadStartWaitMs);
    CloseHandle(gd->relayThread);
    gd->relayThread = nullptr;
    return E_FAIL;
  }
  return S_OK;
}

BOOL EndRelayThread(RtspReceiverShared* gd) {
  if (gd->relayThread == nullptr) return TRUE;
  ResetEvent(gd->relayAcknowledgeEvent);
  SetEvent(gd->relayExitEvent);
  BOOL ended = FALSE;
  for (int i = 0; i < 3 && !ended; ++i) ended = WaitForSingleObject(gd->relayThread, RtspStopWaitMs(*gd)) == WAIT_OBJECT_0;
  if (!ended) {
    Log("CRTSPReceiver: the tunnel relay did not end in time, left running\n");
    gd->threadLeftRunning = 1;
    return FALSE;
  }
  ResetEvent(gd->relayAcknowledgeEvent);
  CloseHandle(gd->relayThread);
  gd->relayThread = nullptr;
  return TRUE;
}
