// One RTSP connection to the server over a socket this library connects itself, so that IPv6
// zones, the connect time-out and an abort while connecting are in its hands. Requests and
// answers go out through GStreamer's connection; what comes in is read by the library's own
// buffered reader (one read per wake-up, interleaved frames handed on where they lie) and
// waited for with one poll beside an interrupt event made once per connection.
#pragma once

#include <gio/gio.h>
#include <gst/rtsp/gstrtspconnection.h>
#include <sys/socket.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "rtsp_failure.h"
#include "rtsp_stream_reader.h"

namespace lumora_rtsp {

// Where the interleaved frames read go.
class FrameSink {
 public:
  virtual void OnFrame(int channel, const uint8_t* data, size_t size) = 0;

 protected:
  ~FrameSink() = default;
};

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
  // Receives one unit within `timeoutMs`: an interleaved frame goes to `sink` (`isFrame`
  // true), an answer or a server request is left in `message` for the caller to unset.
  // kUnreadableMessage: one message passed over, the stream goes on behind it.
  Failure Receive(FrameSink& sink, GstRTSPMessage* message, int64_t timeoutMs, bool& isFrame);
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
  int fd_ = -1;
  int interruptFd_ = -1;  // an eventfd, readable while interrupted
  std::atomic<bool> interrupted_{false};
  bool drained_ = true;  // the last read left nothing behind: poll first
  RtspStreamReader reader_;  // used by one receiving thread at a time
  sockaddr_storage peer_{};
  sockaddr_storage local_{};
  int timeoutMs_ = 10000;
  int requestsSent_ = 0;
  std::mutex sendLock_;
};

}  // namespace lumora_rtsp
