// What a start attempt hands the library: the three blocks at the layout the library reads
// (native pointers, the other fields at their offsets and widths), filled from the settings,
// and the notices the failures turn into.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "lumora/rtsp_receiver.h"
#include "rtp/rtsp/rtsp_config_blocks.h"
#include "rtp/rtsp/rtsp_notice.h"

namespace {

// Copies the two bytes out with memcpy, so the offset needs no WORD alignment and the check sees
// the raw bytes rather than a named member. Nothing checks bounds: offset + 2 must stay within the
// block.
WORD WordAt(const void* block, size_t offset) {
  WORD value = 0;
  std::memcpy(&value, static_cast<const BYTE*>(block) + offset, 2);
  return value;
}

TEST(ConfigBlocks, LayoutKeepsTheFieldsAtNativeWidth) {
  // Pointers at native width, each field after the one before in its order.
  EXPECT_EQ(offsetof(RtspConfigBlock1, serverAddress), 0u);
  EXPECT_EQ(offsetof(RtspConfigBlock1, port), sizeof(void*));
  // Only the order is checked here, so padding before the pointer may differ with the pointer
  // width.
  EXPECT_LT(offsetof(RtspConfigBlock1, port), offsetof(RtspConfigBlock1, requestPath));
  EXPECT_EQ(offsetof(RtspConfigBlock1, timeoutMs), offsetof(RtspConfigBlock1, requestPath) + sizeof(void*));
  EXPECT_EQ(offsetof(RtspConfigBlock1, healthCheckIntervalMs), offsetof(RtspConfigBlock1, timeoutMs) + 4);
  EXPECT_EQ(offsetof(RtspConfigBlock1, authenticate), offsetof(RtspConfigBlock1, healthCheckIntervalMs) + 4);
  EXPECT_EQ(offsetof(RtspConfigBlock1, password), offsetof(RtspConfigBlock1, userName) + sizeof(void*));
  EXPECT_EQ(offsetof(RtspConfigBlock1, tcpAllowed), offsetof(RtspConfigBlock1, reserved1) + 2);
  EXPECT_EQ(offsetof(RtspConfigBlock1, udpAllowed), offsetof(RtspConfigBlock1, tcpAllowed) + 2);
  EXPECT_EQ(sizeof(RtspConfigBlock1::reserved2), 10u);
  // No pointers in the stream blocks: the offsets and sizes as they stand.
  EXPECT_EQ(sizeof(RtspConfigBlock2), 34u);
  // The two channels end the block: 32 plus a 2-byte word gives the 34 bytes expected above, which
  // leaves no room for tail padding.
  EXPECT_EQ(offsetof(RtspStreamConfigBlock, interleavedRtpChannel), 30u);
  EXPECT_EQ(offsetof(RtspStreamConfigBlock, interleavedRtcpChannel), 32u);
  EXPECT_EQ(sizeof(RtspDeliveryBlock1), 16u);
}

TEST(ConfigBlocks, StreamBlocksCarryTheirFixedValues) {
  RtspConfigBlock2 video;
  RtspConfigBlock3 audio;
  // Filled with 0xEE first, so a byte the fill functions leave unwritten shows up instead of
  // passing as a zero.
  std::memset(&video, 0xEE, sizeof video);
  std::memset(&audio, 0xEE, sizeof audio);
  FillVideoStreamBlock(&video);
  FillAudioStreamBlock(&audio);
  const WORD videoWords[] = {32004, 32005, 0, 0, 37004, 37005};
  const WORD audioWords[] = {34004, 34004, 39004, 39005, 39004, 39005};
  const BYTE bytes[] = {16, 0, 192, 168, 0, 0};
  // One index walks two areas: words at 0 to 11 and single bytes at 12 to 17. For i = 4 it reads
  // the word at offset 8 (37004 for video, 39004 for audio) and the byte at offset 16.
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(WordAt(&video, 2 * i), videoWords[i]) << i;
    EXPECT_EQ(WordAt(&audio, 2 * i), audioWords[i]) << i;
    EXPECT_EQ(reinterpret_cast<const BYTE*>(&video)[12 + i], bytes[i]);
    EXPECT_EQ(reinterpret_cast<const BYTE*>(&audio)[12 + i], bytes[i]);
  }
  for (size_t offset = 18; offset < 30; ++offset) {
    EXPECT_EQ(reinterpret_cast<const BYTE*>(&video)[offset], 0) << offset;
    EXPECT_EQ(reinterpret_cast<const BYTE*>(&audio)[offset], 0) << offset;
  }
  // Video takes 100 and 101, audio 102 and 103: four different channels, so interleaved packets of
  // the two streams can be told apart on one connection.
  EXPECT_EQ(WordAt(&video, 30), 100);
  EXPECT_EQ(WordAt(&video, 32), 101);
  EXPECT_EQ(WordAt(&audio, 30), 102);
  EXPECT_EQ(WordAt(&audio, 32), 103);
}

// One case: the settings come first, and from the server on, the values expected in the block.
struct Block1Row {
  const char* what;
  LONG tunnel;
  LONG mode;
  LONG account;
  const char* user;
  const char* password;
  const char* server;  // expected
  LONG port;           // expected
  WORD tcp, udp;
  LONG authenticate;
};

// Mode 0 allows UDP alone, 1 both, 2 TCP alone. Authentication needs both an account mode and a
// password, so the last two rows, which each lack one of them, expect 0.
TEST(ConfigBlocks, FirstBlockFollowsTheSettings) {
  const Block1Row rows[] = {
      {"UdpDirect", 0, 0, 0, "", "", "camera.example", 8554, 0, 1, 0},
      {"UdpThenTcp", 0, 1, 1, "viewer", "pw", "camera.example", 8554, 1, 1, 1},
      {"TcpTunnelled", 1, 2, 2, "viewer", "pw", "127.0.0.1", 40001, 1, 0, 1},
      {"ModeWithoutPassword", 0, 2, 3, "viewer", "", "camera.example", 8554, 1, 0, 0},
      {"CredentialsWithoutMode", 0, 0, 0, "viewer", "pw", "camera.example", 8554, 0, 1, 0},
  };
  for (const Block1Row& row : rows) {
    RtspReceiverShared gd;
    std::strcpy(gd.serverAddress, "camera.example");
    std::strcpy(gd.requestPath, "/test");
    std::strcpy(gd.userName, row.user);
    std::strcpy(gd.password, row.password);
    gd.rtspPort = 8554;
    gd.tunnel = row.tunnel;
    gd.transportMode = row.mode;
    gd.accountMode = row.account;
    gd.timeout = 7;
    gd.healthCheckInterval = 3;
    CRtspStartConfig config;
    config.Fill(gd, 40001);
    const RtspConfigBlock1& b = config.block1;
    EXPECT_STREQ(b.serverAddress, row.server) << row.what;
    EXPECT_EQ(b.port, row.port) << row.what;
    EXPECT_STREQ(b.requestPath, "/test") << row.what;
    // The settings are in seconds and the block in milliseconds: 7 becomes 7000, and 3 becomes
    // 3000 below.
    EXPECT_EQ(b.timeoutMs, 7000) << row.what;
    EXPECT_EQ(b.healthCheckIntervalMs, 3000) << row.what;
    EXPECT_EQ(b.tcpAllowed, row.tcp) << row.what;
    EXPECT_EQ(b.udpAllowed, row.udp) << row.what;
    EXPECT_EQ(b.authenticate, row.authenticate) << row.what;
    if (row.authenticate == 1) {
      EXPECT_STREQ(b.userName, row.user) << row.what;
      EXPECT_STREQ(b.password, row.password) << row.what;
    } else {
      // Without authentication both pointers must be null, not empty texts, even where a user name
      // is set, as in ModeWithoutPassword.
      EXPECT_EQ(b.userName, nullptr) << row.what;
      EXPECT_EQ(b.password, nullptr) << row.what;
    }
    // The texts are the attempt's own: a setting changed afterwards does not move them.
    std::strcpy(gd.requestPath, "/changed");
    EXPECT_STREQ(b.requestPath, "/test") << row.what;
  }
}

// Several results share a code, so the mapping can't be reversed. The last three rows are bare
// numbers, one of them positive, and fall to 3002 like an abort.
TEST(Notices, EachLibraryResultHasItsCode) {
  const std::pair<LONG, LONG> rows[] = {
      {RTSP_E_UNAVAILABLE, 3007},   {RTSP_E_SERVER_ERROR, 3006}, {RTSP_E_UNAUTHORIZED, 3005},
      {RTSP_E_REFUSED, 3005},       {RTSP_E_BAD_ANSWER, 3004},   {RTSP_E_TIMED_OUT, 3008},
      {RTSP_E_CONNECTION_LOST, 3008}, {RTSP_E_CANNOT_CONNECT, 3008}, {RTSP_E_CANNOT_RESOLVE, 3008},
      {RTSP_E_INVALID_CALL, 3003},  {RTSP_E_ABORTED, 3002},      {RTSP_E_NO_RESOURCES, 3002},
      {-7, 3002},                   {-20402, 3002},              {1, 3002},
  };
  for (const auto& [result, code] : rows) EXPECT_EQ(RtspNoticeCode(result), code) << result;
  EXPECT_EQ(RtspNoticeTransport(0), 187u);
  // Mode 1 may end up on TCP, yet it is reported with the same value as UDP alone; only mode 2
  // gives 287.
  EXPECT_EQ(RtspNoticeTransport(1), 187u);
  EXPECT_EQ(RtspNoticeTransport(2), 287u);
  EXPECT_EQ(WM_RTSP_NOTIFY, 0x8005);
}

}  // namespace
