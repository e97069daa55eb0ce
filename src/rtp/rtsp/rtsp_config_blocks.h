// The configuration blocks a start attempt hands the RTSP client library, filled from the
// receiver's settings. The attempt keeps its own copies of the texts the first block points
// at, so that a setting the host changes meanwhile cannot move under the library.
#pragma once

#include <windows.h>

#include "lumora/rtsp_client_library.h"
#include "rtp/rtsp/rtsp_receiver_state.h"

class CRtspStartConfig {
 public:
  CRtspStartConfig();

  // Takes the settings (under their lock) and fills all three blocks; with the tunnel on, the
  // library is sent to the relay on 127.0.0.1 at `relayPort`.
  void Fill(RtspReceiverShared& gd, WORD relayPort);

  RtspConfigBlock1 block1{};
  RtspConfigBlock2 block2{};
  RtspConfigBlock3 block3{};
  RtspDeliveryBlock1 delivery1{};
  RtspDeliveryBlock2 delivery2{};

 private:
  void FillAuth(LONG accountMode);

  char m_server[kRtspTextBytes] = {};
  char m_path[kRtspTextBytes] = {};
  char m_user[kRtspTextBytes] = {};
  char m_password[kRtspTextBytes] = {};
};

// The fixed blocks: RTP from port 32004 (video) and 34004 (audio) over UDP, interleaved
// channels 100/101 (video) and 102/103 (audio) over TCP.
void FillVideoStreamBlock(RtspConfigBlock2* block);
void FillAudioStreamBlock(RtspConfigBlock3* block);
