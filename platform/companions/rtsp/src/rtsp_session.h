// One RTSP session of the library: the caller's thread runs it up to PLAY (OPTIONS, DESCRIBE,
// SETUP of each audio and video stream, PLAY); then two threads of the library's own deliver
// it: the reader (the RTSP connection: answers, server requests, interleaved frames) and the
// ticker (UDP sockets, keep-alives, receiver reports, the silence check). Abort may come from
// any thread at any time.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gio/gio.h>

#include "keepalive_plan.h"
#include "lumora/rtsp_client_library.h"
#include "message_pump.h"
#include "rtcp_reception.h"
#include "rtsp_auth.h"
#include "rtsp_channel.h"
#include "rtsp_failure.h"
#include "sdp_streams.h"
#include "session_config.h"
#include "udp_ports.h"

namespace lumora_rtsp {

enum class Transport { kUdp, kInterleaved };

// One stream set up, with what the reader and the ticker need of it.
struct SessionStream {
  SessionStream(int index, const SdpStream& sdp, uint32_t ourSsrc) : index(index), sdp(sdp), ourSsrc(ourSsrc),
                                                                      stats(sdp.clockRate) {}
  int index;
  SdpStream sdp;
  Transport transport = Transport::kUdp;
  int rtpChannel = -1;
  int rtcpChannel = -1;
  UdpPortPair ports;
  sockaddr_storage rtcpDestination{};
  socklen_t rtcpDestinationLength = 0;
  uint32_t ourSsrc;
  std::mutex statsLock;
  ReceptionStats stats;
  int64_t nextReportMs = 0;
};

// Interleaved frames that arrive before the PLAY answer: kept for the reader to deliver first.
class PendingFrames final : public FrameSink {
 public:
  void OnFrame(int channel, const uint8_t* data, size_t size) override;
  struct Frame {
    int channel;
    std::vector<uint8_t> bytes;
  };
  std::vector<Frame> frames;
  size_t bytes = 0;
  size_t dropped = 0;
};

class RtspSession final : public FrameSink {
 public:
  explicit RtspSession(std::function<uint32_t()> random);
  ~RtspSession();

  LONG SetCallback(RtspPacketCallback callback, void* context);
  LONG Configure(const RtspConfigBlock1* block1, const RtspConfigBlock2* block2, const RtspConfigBlock3* block3);
  LONG Start();
  LONG Health() const;
  LONG Stop();
  void Abort();

  // Frames while delivering (the reader's sink).
  void OnFrame(int channel, const uint8_t* data, size_t size) override;

 private:
  // The handshake (session_handshake.cpp).
  Failure Attempt(Transport transport, bool& fallBack);
  Failure Connect();
  Failure Request(GstRTSPMethod method, const std::string& uri,
                  const std::vector<std::pair<GstRTSPHeaderField, std::string>>& headers, GstRTSPMessage* answer,
                  int& status);
  Failure SendOnce(GstRTSPMethod method, const std::string& uri,
                   const std::vector<std::pair<GstRTSPHeaderField, std::string>>& headers, int& cseq);
  Failure Options();
  Failure Describe();
  Failure SetupAll(Transport& transport, bool& fallBack);
  Failure Setup(SessionStream& stream, Transport& transport, bool& fallBack);
  Failure Play();
  void Teardown();
  void Close();

  // Delivery (session_delivery.cpp).
  void StartThreads(Transport transport);
  void StopThreads();
  void ReaderLoop();
  void TickerLoop();
  void ReadUdp(SessionStream& stream, bool rtcp);
  void Deliver(SessionStream& stream, const uint8_t* packet, size_t length);
  void SendKeepAlive(int64_t nowMs);
  void SendReport(SessionStream& stream, int64_t nowMs);
  void OnKeepAliveAnswer(GstRTSPMessage* answer);
  void MarkLost(Failure failure);
  void Wake();  // the ticker looks at once
  void Touch();
  bool WaitFirstPacket(int timeoutMs);
  int64_t ReportIntervalMs();
  bool IsAborted();

  std::function<uint32_t()> random_;
  std::mutex callLock_;  // one library call at a time (Abort and Health excepted)
  RtspPacketCallback callback_ = nullptr;
  void* context_ = nullptr;
  RtspPacketCallback activeCallback_ = nullptr;  // fixed while the threads run
  void* activeContext_ = nullptr;
  bool configured_ = false;
  SessionConfig next_;    // the configuration of the next start
  SessionConfig config_;  // the running session's, fixed while the threads run
  bool delivering_ = false;
  std::atomic<bool> live_{false};  // delivery threads running, for Health from any thread

  // The abort and what it must reach.
  std::mutex abortLock_;
  bool aborted_ = false;
  GCancellable* cancel_ = nullptr;
  std::unique_ptr<RtspChannel> channel_;
  std::condition_variable firstPacketSeen_;
  bool firstPacket_ = false;

  // The conversation.
  std::unique_ptr<Authenticator> auth_;
  std::string requestUrl_;
  std::string aggregateUrl_;
  std::string sessionId_;
  int sessionTimeoutSeconds_ = 60;
  bool getParameterListed_ = false;
  std::vector<std::unique_ptr<SessionStream>> streams_;
  PendingFrames pending_;

  // Delivery.
  std::atomic<bool> stopping_{false};
  std::atomic<int> lost_{0};  // a Failure, kNone while delivering well
  std::atomic<int64_t> lastActivityMs_{0};
  int wakeFd_ = -1;
  std::thread reader_;
  std::thread ticker_;
  std::mutex keepAliveLock_;
  std::unique_ptr<KeepAlivePlan> keepAlive_;
  int keepAliveCSeq_ = -1;
  bool keepAliveWasGetParameter_ = false;
  std::atomic<uint32_t> refused_{0};
  std::atomic<uint32_t> skippedFrames_{0};
  std::atomic<uint32_t> notRtp_{0};
};

}  // namespace lumora_rtsp
