// The configuration blocks as the RTSP receiver writes them: fields in their order and widths,
// texts as native pointers, and the blocks' settings as the library reads them.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "lumora/rtsp_client_library.h"
#include "session_config.h"

namespace {

// Picks the column of expected offsets for the build at hand, so one table serves 32-bit and
// 64-bit builds.
constexpr size_t P = sizeof(void*);

// With 4-byte pointers these are the offsets 0, 4, 8, ... 38 and the size 48 of the original
// block; with 8-byte pointers each pointer takes 8 bytes at an 8-byte boundary.
struct FieldRow {
  const char* name;
  size_t offset;
  size_t size;
  // Both expected offsets are written out by hand; computing them from the struct would only
  // compare the compiler with itself.
  size_t expected32;
  size_t expected64;
  size_t width;  // 0: a native pointer
};

// Takes the name, offset and size from the struct itself, so a renamed field stops the build
// instead of leaving a stale row.
#define FIELD(name, e32, e64, width) \
  {#name, offsetof(RtspConfigBlock1, name), sizeof(RtspConfigBlock1::name), e32, e64, width}
// With 8-byte pointers authenticate ends at 36, and four bytes of padding follow so that userName
// starts at 40. The last field ends the block without a gap: 38 + 10 = 48, or 62 + 10 = 72.
const FieldRow kBlock1[] = {
    FIELD(serverAddress, 0, 0, 0),           FIELD(port, 4, 8, 4),          FIELD(requestPath, 8, 16, 0),
    FIELD(timeoutMs, 12, 24, 4),             FIELD(healthCheckIntervalMs, 16, 28, 4),
    FIELD(authenticate, 20, 32, 4),          FIELD(userName, 24, 40, 0),    FIELD(password, 28, 48, 0),
    FIELD(reserved1, 32, 56, 2),             FIELD(tcpAllowed, 34, 58, 2),  FIELD(udpAllowed, 36, 60, 2),
    FIELD(reserved2, 38, 62, 10),
};
#undef FIELD

static_assert(sizeof(RtspConfigBlock1) == (P == 4 ? 48 : 72));
// These blocks have the same size in both builds, unlike block 1 with its pointers.
static_assert(sizeof(RtspConfigBlock2) == 34 && sizeof(RtspConfigBlock3) == 34);
// The next four offsets are the ones FillStreamBlock writes to as raw bytes; if a field moved, its
// values would land in the wrong place.
static_assert(offsetof(RtspStreamConfigBlock, firstClientRtpPort) == 0);
static_assert(offsetof(RtspStreamConfigBlock, reserved2) == 12);
static_assert(offsetof(RtspStreamConfigBlock, interleavedRtpChannel) == 30);
static_assert(offsetof(RtspStreamConfigBlock, interleavedRtcpChannel) == 32);
static_assert(sizeof(RtspDeliveryBlock1) == 16 && sizeof(RtspDeliveryBlock2) == 16);

// Checked at run time rather than by static_assert, so that a failure names the field.
TEST(RtspConfigLayout, Block1FieldsSitWhereTheReceiverWritesThem) {
  for (const FieldRow& row : kBlock1) {
    EXPECT_EQ(row.offset, P == 4 ? row.expected32 : row.expected64) << row.name;
    EXPECT_EQ(row.size, row.width == 0 ? P : row.width) << row.name;
  }
}

// The fixed values the receiver writes into blocks 2 and 3, byte for byte.
void FillStreamBlock(RtspStreamConfigBlock& block, const uint16_t (&words)[6], uint16_t rtp, uint16_t rtcp) {
  // Clears the block first, because the copies below leave bytes 18 to 29 untouched.
  std::memset(&block, 0, sizeof block);
  // Six words fill bytes 0 to 11, the six fixed bytes follow at 12 to 17, and the two channels at
  // 30 and 32 end the block at 34. Words are copied in the machine's own byte order, as the
  // struct's fields are read.
  std::memcpy(&block, words, sizeof words);
  const uint8_t bytes[6] = {16, 0, 192, 168, 0, 0};
  std::memcpy(reinterpret_cast<uint8_t*>(&block) + 12, bytes, sizeof bytes);
  std::memcpy(reinterpret_cast<uint8_t*>(&block) + 30, &rtp, 2);
  std::memcpy(reinterpret_cast<uint8_t*>(&block) + 32, &rtcp, 2);
}

struct ModeRow {
  // Serves only as a label in failure messages; the flags are what the library gets to see.
  int mode;
  WORD flagA;
  WORD flagB;
  bool tcp;
  bool udp;
};

TEST(RtspConfigLayout, TransportFlagsReadAsTcpAndUdpAllowed) {
  // Mode 0 allows UDP only, 1 both and 2 TCP only; flagA goes into tcpAllowed and flagB into
  // udpAllowed.
  const ModeRow rows[] = {{0, 0, 1, false, true}, {1, 1, 1, true, true}, {2, 1, 0, true, false}};
  RtspConfigBlock2 video;
  RtspConfigBlock3 audio;
  // Video and audio get different ports and channels, so a mix-up of the two blocks would show in
  // the checks below.
  FillStreamBlock(video, {32004, 32005, 0, 0, 37004, 37005}, 100, 101);
  FillStreamBlock(audio, {34004, 34004, 39004, 39005, 39004, 39005}, 102, 103);
  for (const ModeRow& row : rows) {
    RtspConfigBlock1 block{};
    // The brackets come off for the host and go back on in the URL, where the colons of an IPv6
    // address would otherwise run into the one before the port.
    block.serverAddress = "[2001:db8::7]";
    block.port = 554;
    block.requestPath = "/MediaInput/h264";
    block.timeoutMs = 30000;
    block.tcpAllowed = row.flagA;
    block.udpAllowed = row.flagB;
    lumora_rtsp::SessionConfig config;
    ASSERT_EQ(lumora_rtsp::ReadConfig(&block, &video, &audio, config), lumora_rtsp::Failure::kNone) << row.mode;
    EXPECT_EQ(config.tcpAllowed, row.tcp) << row.mode;
    EXPECT_EQ(config.udpAllowed, row.udp) << row.mode;
    EXPECT_EQ(config.host, "2001:db8::7");
    EXPECT_EQ(config.RequestUrl(), "rtsp://[2001:db8::7]:554/MediaInput/h264");
    EXPECT_EQ(config.video.firstClientPort, 32004);
    EXPECT_EQ(config.audio.firstClientPort, 34004);
    EXPECT_EQ(config.video.rtpChannel, 100);
    EXPECT_EQ(config.audio.rtcpChannel, 103);
    EXPECT_FALSE(config.authenticate);
  }
}

// Starts from a block that is accepted and spoils one thing per row, so each refusal has a single
// cause.
TEST(RtspConfigLayout, RefusesBlocksThatCannotRunASession) {
  RtspConfigBlock1 good{};
  good.serverAddress = "192.0.2.7";
  good.port = 554;
  good.udpAllowed = 1;
  struct Row {
    const char* what;
    // A plain function pointer is enough, as the lambdas capture nothing.
    void (*spoil)(RtspConfigBlock1&);
  } rows[] = {
      {"no address", [](RtspConfigBlock1& b) { b.serverAddress = nullptr; }},
      {"empty address", [](RtspConfigBlock1& b) { b.serverAddress = ""; }},
      {"port 0", [](RtspConfigBlock1& b) { b.port = 0; }},
      {"port 65536", [](RtspConfigBlock1& b) { b.port = 65536; }},
      {"no transport", [](RtspConfigBlock1& b) { b.udpAllowed = 0; }},
      {"credentials without user", [](RtspConfigBlock1& b) { b.authenticate = 1; }},
  };
  lumora_rtsp::SessionConfig config;
  // Without this check the refusals below would prove little, since the base block might be
  // refused itself. It also shows that blocks 2 and 3 may be null.
  EXPECT_EQ(lumora_rtsp::ReadConfig(&good, nullptr, nullptr, config), lumora_rtsp::Failure::kNone);
  // The block was zeroed and names neither path nor time-out: a null path reads as "/" and a
  // time-out of 0 as 30000 ms.
  EXPECT_EQ(config.path, "/");
  EXPECT_EQ(config.timeoutMs, 30000);
  for (const Row& row : rows) {
    // A fresh copy for each row, so that one row's damage doesn't carry over to the next.
    RtspConfigBlock1 block = good;
    row.spoil(block);
    EXPECT_EQ(lumora_rtsp::ReadConfig(&block, nullptr, nullptr, config), lumora_rtsp::Failure::kInvalidCall) << row.what;
  }
  // Block 1 is the one that can't be left out.
  EXPECT_EQ(lumora_rtsp::ReadConfig(nullptr, nullptr, nullptr, config), lumora_rtsp::Failure::kInvalidCall);
}

// The account is filled in from the start and only the flag changes between the two reads, so the
// flag alone decides whether user and password reach the configuration.
TEST(RtspConfigLayout, CredentialsAreReadOnlyWithTheFlag) {
  RtspConfigBlock1 block{};
  block.serverAddress = "cam";
  block.port = 554;
  block.udpAllowed = 1;
  block.userName = "admin";
  block.password = "secret";
  lumora_rtsp::SessionConfig config;
  ASSERT_EQ(lumora_rtsp::ReadConfig(&block, nullptr, nullptr, config), lumora_rtsp::Failure::kNone);
  EXPECT_TRUE(config.user.empty());
  EXPECT_TRUE(config.password.empty());
  block.authenticate = 1;
  ASSERT_EQ(lumora_rtsp::ReadConfig(&block, nullptr, nullptr, config), lumora_rtsp::Failure::kNone);
  EXPECT_EQ(config.user, "admin");
  EXPECT_EQ(config.password, "secret");
}

}  // namespace
