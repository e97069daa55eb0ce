// What the scripted camera saw and did, for the test to read after (or while) a session runs:
// every request with its headers and the status answered, every RTCP compound that came back
// and where, every RTP packet sent, the client's answers to the camera's own requests, and
// every place where the client broke a rule of the RFCs.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "rtsp_wire.h"

namespace rtsp_camera {

struct SeenRequest {
  int connection = 0;  // 1, 2, ... in the order accepted
  double at = 0;       // seconds since the camera started
  std::string method;
  std::string uri;
  Headers headers;
  int status = 0;          // what the camera answered
  std::string authScheme;  // of its Authorization, "" for none
  std::string Header(const std::string& name) const;
};

struct SeenRtcp {
  int stream = -1;  // the stream whose port or channel it reached, -1 for none
  bool interleaved = false;
  int where = 0;                        // UDP port of the camera, or interleaved channel
  bool atAnnounced = false;             // the port or channel the SETUP answer gave for that stream's RTCP
  std::vector<int> types;               // packet types of the compound (200 SR, 201 RR, 202 SDES, ...)
  std::vector<uint32_t> reportedSsrcs;  // the sources of its report blocks
  double at = 0;
};

struct SentPacket {
  int stream = 0;  // 0 video, 1 audio
  int payloadType = 0;
  uint16_t seq = 0;
  uint32_t ssrc = 0;
  size_t length = 0;
  uint64_t hash = 0;  // FNV-1a 64 of the whole packet
  bool interleaved = false;
  bool beforePlayAnswer = false;
};

struct ClientAnswer {
  std::string method;  // of the camera's request
  int cseq = 0;
  int status = 0;
};

class CameraRecord {
 public:
  double Now() const;
  void AddRequest(const SeenRequest& request);
  void AddRtcp(const SeenRtcp& rtcp);
  void AddSent(const SentPacket& packet);
  void AddAnswer(const ClientAnswer& answer);
  void AddViolation(const std::string& text);
  void AddEvent(const std::string& text);

  std::vector<SeenRequest> Requests() const;
  std::vector<SeenRtcp> Rtcp() const;
  std::vector<SentPacket> Sent() const;
  std::vector<ClientAnswer> Answers() const;
  std::vector<std::string> Violations() const;
  std::vector<std::string> Events() const;  // sessions made, played, expired, torn down

 private:
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  mutable std::mutex lock_;
  std::vector<SeenRequest> requests_;
  std::vector<SeenRtcp> rtcp_;
  std::vector<SentPacket> sent_;
  std::vector<ClientAnswer> answers_;
  std::vector<std::string> violations_;
  std::vector<std::string> events_;
};

uint64_t Fnv1a64(const uint8_t* data, size_t length);

}  // namespace rtsp_camera
