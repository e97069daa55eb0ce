// The session settings the library takes from the caller's three configuration blocks.
#pragma once

#include <cstdint>
#include <string>

#include "lumora/rtsp_client_library.h"
#include "rtsp_failure.h"

namespace lumora_rtsp {

// Ports and channels asked for the streams of one media kind.
struct StreamPlan {
  uint16_t firstClientPort = 0;  // 0: the library chooses
  int rtpChannel = 0;
  int rtcpChannel = 1;
};

struct SessionConfig {
  std::string host;  // without brackets, zone decoded
  int port = 554;
  std::string path = "/";
  int timeoutMs = 30000;
  bool authenticate = false;
  std::string user;
  std::string password;
  bool tcpAllowed = false;
  bool udpAllowed = true;
  StreamPlan video;
  StreamPlan audio;

  std::string RequestUrl() const;
};

// The settings of the blocks, or kInvalidCall (with a log line) when they cannot run a session.
Failure ReadConfig(const RtspConfigBlock1* block1, const RtspConfigBlock2* block2, const RtspConfigBlock3* block3,
                   SessionConfig& config);

}  // namespace lumora_rtsp
