#include "rtp/rtsp/rtsp_config_blocks.h"

#include <cstring>

#include "common/text_copy.h"

namespace {

constexpr char kRelayAddress[] = "127.0.0.1";

// The words at offsets 0..10, the bytes at 12..17 and the channels at 30 and 32.
void FillStreamBlock(RtspStreamConfigBlock* block, const WORD (&words)[6], WORD rtpChannel, WORD rtcpChannel) {
  std::memset(block, 0, sizeof *block);
  block->firstClientRtpPort = words[0];
  for (int i = 0; i < 5; ++i) block->reserved1[i] = words[i + 1];
  const BYTE bytes[6] = {16, 0, 192, 168, 0, 0};
  std::memcpy(block->reserved2, bytes, sizeof bytes);
  block->interleavedRtpChannel = rtpChannel;
  block->interleavedRtcpChannel = rtcpChannel;
}

}  // namespace

void FillVideoStreamBlock(RtspConfigBlock2* block) {
  FillStreamBlock(block, {32004, 32005, 0, 0, 37004, 37005}, 100, 101);
}

void FillAudioStreamBlock(RtspConfigBlock3* block) {
  FillStreamBlock(block, {34004, 34004, 39004, 39005, 39004, 39005}, 102, 103);
}

CRtspStartConfig::CRtspStartConfig() {
  FillVideoStreamBlock(&block2);
  FillAudioStreamBlock(&block3);
}

void CRtspStartConfig::Fill(RtspReceiverShared& gd, WORD relayPort) {
  CAutoLock guard(&gd.settingsLock);
  std::memset(&block1, 0, sizeof block1);
  CopyText(m_server, sizeof m_server, gd.serverAddress);
  CopyText(m_path, sizeof m_path, gd.requestPath);
  block1.serverAddress = gd.tunnel == 1 ? kRelayAddress : m_server;
  block1.port = gd.tunnel == 1 ? relayPort : gd.rtspPort;
  block1.requestPath = m_path;
  block1.timeoutMs = gd.timeout * 1000;
  block1.healthCheckIntervalMs = gd.healthCheckInterval * 1000;
  // Flag A: TCP interleaved allowed; flag B: UDP allowed.
  block1.tcpAllowed = gd.transportMode == 0 ? 0 : 1;
  block1.udpAllowed = gd.transportMode == 2 ? 0 : 1;
  CopyText(m_user, sizeof m_user, gd.userName);
  CopyText(m_password, sizeof m_password, gd.password);
  FillAuth(gd.accountMode);
  FillVideoStreamBlock(&block2);
  FillAudioStreamBlock(&block3);
}

// Credentials go to the library only with an account mode and both texts.
void CRtspStartConfig::FillAuth(LONG accountMode) {
  const bool authenticate = accountMode != 0 && m_user[0] != '\0' && m_password[0] != '\0';
  block1.authenticate = authenticate ? 1 : 0;
  block1.userName = authenticate ? m_user : nullptr;
  block1.password = authenticate ? m_password : nullptr;
}
