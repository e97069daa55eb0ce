// COverHTTPThread: the RTSP-over-HTTP tunnel relay. While the receiver tunnels, the RTSP
// client library connects to the relay on 127.0.0.1 instead of the device; the relay posts
// each message the library writes to the device as an HTTP POST (Base64 body) and writes what
// the device sends down the tunnel's long-lived GET answer back to the library. GET and POST
// carry the same x-sessioncookie (a new random one per connection).
//
// The relay listens only while a start attempt expects the library to connect, accepts one
// connection from the loopback interface and then closes its listener, so no other local
// program can slip into the tunnel. It runs for the filter's whole lifetime on a thread of its
// own, with its two halves (tunnel_halves.h) on two more.
#pragma once

#include <windows.h>

#include <atomic>
#include <vector>

#include "rtp/rtsp/rtsp_receiver_state.h"
#include "rtp/rtsp/tunnel/relay_request_reader.h"

class COverHTTPThread {
 public:
  explicit COverHTTPThread(RtspReceiverShared* gd);
  ~COverHTTPThread();
  COverHTTPThread(const COverHTTPThread&) = delete;
  COverHTTPThread& operator=(const COverHTTPThread&) = delete;

  // Session thread, around a tunnelled start attempt: ExpectConnection opens the listener
  // (the same port again when it had one) and answers its port, 0 when the relay cannot
  // listen; EndExpecting closes it when nothing connected. A connection the library closes
  // while expected (a reconnect after a 401) is followed by a new listener on the same port.
  WORD ExpectConnection();
  void EndExpecting();
  // The listener's port in host byte order (0 before the first).
  WORD GetRelayPort() const { return m_port.load(); }
  // StopLive, when the session thread missed its time-out: ends the local connection and its
  // tunnel without listening again.
  void RtspCall_SocketClose();

  // The relay thread: the main loop, until the relay exit event.
  void Run();

 private:
  BOOL OpenRelaySocket();
  void CloseListener();
  void CloseConnection();
  void Control();
  void OnSocketEvent();
  void AcceptRelayConnection();
  void ReadRelayRequest();
  BOOL RtspSend();
  BOOL SendAll(const BYTE* data, size_t length);
  BOOL ExitRequested();
  void HandOver(std::vector<BYTE>&& message);
  void OnGetUp();
  void ResetRelayConnection(BOOL listenAgain);

  // Winsock sockets (SOCKET) kept without the Winsock header, which programs on plain POSIX
  // sockets cannot include beside theirs.
  static constexpr UINT_PTR kNoSocket = ~static_cast<UINT_PTR>(0);

  RtspReceiverShared* m_gd;
  UINT_PTR m_listener = kNoSocket;
  UINT_PTR m_connection = kNoSocket;
  HANDLE m_socketEvent = nullptr;
  HANDLE m_controlDone = nullptr;  // auto-reset: the relay has acted on a control request
  std::atomic<WORD> m_port{0};
  std::atomic<LONG> m_expecting{0};
  std::atomic<LONG> m_closeRequested{0};
  // Control requests are numbered; a requester waits until the relay has applied its number.
  std::atomic<LONG> m_requested{0};
  std::atomic<LONG> m_applied{0};
  std::atomic<LONG> m_reachable{0};  // a listener or a connection on m_port
  CRelayRequestReader m_reader;
  std::vector<std::vector<BYTE>> m_held;  // the messages of a tunnel whose GET is not up yet
  BOOL m_getUp = FALSE;
  std::vector<BYTE> m_receiveBuffer;
};

// Starts the relay thread (at construction) and waits up to 10 s for it to come up: S_OK,
// E_FAIL (it did not) or E_OUTOFMEMORY (no thread).
HRESULT StartRelayThread(RtspReceiverShared* gd);
// Ends it (at destruction): up to three waits of the time-out setting. FALSE when it did not
// end; it is then left running with the shared block it uses.
BOOL EndRelayThread(RtspReceiverShared* gd);
