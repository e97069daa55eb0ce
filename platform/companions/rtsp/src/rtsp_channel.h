// One RTSP connection to the server: GStreamer's connection (message framing, parsing and
// interleaved data, RFC 2326 section 10.12) over a socket this library connects itself, so
// that IPv6 zones, the connect time-out and an abort while connecting are in its hands.
#pragma once

#include <gio/gio.h>
#include <gst/rtsp/gstrtspconnection.h>
#include <sys/socket.h>

#include <cstdint>
#include <mutex>
#include <string>

#include "rtsp_failure.h"

namespace lumora_rtsp {

class RtspChannel {
 public:
  RtspChannel() = default;
  ~RtspChannel();
  RtspChannel(const RtspChannel&) = delete;
  RtspChannel& operator=(const RtspChannel&) = delete;

  // Connects to host:port within `timeoutMs`; `cancel` (cancelled by an abort) ends the wait.
  Failure Connect(const std::string& host, int port, int timeoutMs, GCancellable* cancel);
  // Takes over a connected socket (tests and fuzzing feed the library through one).
  Failure Adopt(GSocket* socket);
  // Sends one message; safe beside a Receive on another thread. GStreamer numbers the
  // requests of a connection itself (CSeq 1, 2, ...): `cseq` gets the number a request went
  // out with.
  Failure Send(GstRTSPMessage* message, int* cseq = nullptr);
  // Receives one message: an answer, a server request or an interleaved frame.
  Failure Receive(GstRTSPMessage* message, int64_t timeoutMs);
  // From any thread: a Send or Receive in progress, and every later one, returns kAborted
  // until Resume.
  void Interrupt();
  void Resume();

  bool IsOpen() const { return connection_ != nullptr; }
  // The server's and our own socket address of the connection (scope of IPv6 included).
  const sockaddr_storage& PeerAddress() const { return peer_; }
  const sockaddr_storage& LocalAddress() const { return local_; }

 private:
  Failure Take(GSocketConnection* connection);

  GSocketConnection* socketConnection_ = nullptr;
  GstRTSPConnection* connection_ = nullptr;
  sockaddr_storage peer_{};
  sockaddr_storage local_{};
  int timeoutMs_ = 10000;
  int requestsSent_ = 0;
  std::mutex sendLock_;
};

}  // namespace lumora_rtsp
