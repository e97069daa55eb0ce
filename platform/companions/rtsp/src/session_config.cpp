#include "session_config.h"

#include "rtsp_log.h"
#include "rtsp_url.h"

namespace lumora_rtsp {
namespace {

constexpr int kDefaultTimeoutMs = 30000;

StreamPlan PlanOf(const RtspStreamConfigBlock* block, int defaultChannel) {
  StreamPlan plan;
  if (block == nullptr) {
    plan.rtpChannel = defaultChannel;
    plan.rtcpChannel = defaultChannel + 1;
    return plan;
  }
  plan.firstClientPort = static_cast<uint16_t>(block->firstClientRtpPort & ~1u);
  plan.rtpChannel = block->interleavedRtpChannel <= 255 ? block->interleavedRtpChannel : defaultChannel;
  plan.rtcpChannel = block->interleavedRtcpChannel <= 255 ? block->interleavedRtcpChannel : plan.rtpChannel + 1;
  return plan;
}

std::string TextOf(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

}  // namespace

std::string SessionConfig::RequestUrl() const { return lumora_rtsp::RequestUrl(host, port, path); }

Failure ReadConfig(const RtspConfigBlock1* block1, const RtspConfigBlock2* block2, const RtspConfigBlock3* block3,
                   SessionConfig& config) {
  const char* problem = nullptr;
  SessionConfig read;
  if (block1 == nullptr) {
    problem = "no session block";
  } else {
    read.host = HostOfSetting(TextOf(block1->serverAddress));
    read.port = block1->port;
    read.path = TextOf(block1->requestPath);
    if (read.path.empty()) read.path = "/";
    read.timeoutMs = block1->timeoutMs > 0 ? block1->timeoutMs : kDefaultTimeoutMs;
    read.authenticate = block1->authenticate == 1;
    if (read.authenticate) {
      read.user = TextOf(block1->userName);
      read.password = TextOf(block1->password);
    }
    read.tcpAllowed = block1->tcpAllowed != 0;
    read.udpAllowed = block1->udpAllowed != 0;
    read.video = PlanOf(block2, 0);
    read.audio = PlanOf(block3, 2);
    if (read.host.empty()) problem = "no server address";
    else if (read.port <= 0 || read.port > 65535) problem = "port out of range";
    else if (!read.tcpAllowed && !read.udpAllowed) problem = "no transport allowed";
    else if (read.authenticate && read.user.empty()) problem = "authentication without a user name";
  }
  if (problem != nullptr) {
    Log("configuration refused: %s", problem);
    return Failure::kInvalidCall;
  }
  config = read;
  return Failure::kNone;
}

}  // namespace lumora_rtsp
