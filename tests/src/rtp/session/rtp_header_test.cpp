// The receive channel's check of an RTP datagram before any field is read (RFC 3550 5.1, 5.3.1).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "packets.h"
#include "rtp/session/rtp_header.h"

namespace rtp_session_test {
namespace {

// Puts hand-written datagrams, random bytes and captured streams through CheckRtpHeader, testing
// both its verdict and the places it writes to the view. Each table row pairs a hex datagram with
// the expected result; the parameterised test compares the payload place only for rows expecting
// kOk, so the zeros in refused rows are not read. The random test holds accepted views to the
// arithmetic of their parts, and the capture test follows sequence number and SSRC through a whole
// stream. The tests share no state: each starts from its own zeroed view.
struct HeaderCase {
  const char* name;
  const char* hex;
  RtpHeaderCheck expected;
  // Counted from the start of the datagram: 12 fixed bytes, 4 per CSRC, and the extension with its
  // 4-byte head. The row with all three parts gives 12 + 4 + 8 = 24.
  DWORD payloadOffset;
  DWORD payloadLength;
  // Includes the count octet itself: five bytes ending in 00 00 03 are 2 of payload and 3 of
  // padding.
  DWORD paddingLength;
};

// Fixed header: V=2 (first byte 0x80 | flags), PT 96, sequence 0x0102, time stamp 0x10, SSRC
// 0x12345678, then what the case adds.
const HeaderCase kHeaderCases[] = {
    {"eleven bytes", "80 60 01 02 00 00 00 10 12 34 56", RtpHeaderCheck::kTooShort, 0, 0, 0},
    {"version 0", "00 60 01 02 00 00 00 10 12 34 56 78", RtpHeaderCheck::kBadVersion, 0, 0, 0},
    {"version 1", "40 60 01 02 00 00 00 10 12 34 56 78 aa", RtpHeaderCheck::kBadVersion, 0, 0, 0},
    {"version 3", "c0 60 01 02 00 00 00 10 12 34 56 78 aa", RtpHeaderCheck::kBadVersion, 0, 0, 0},
    {"header alone", "80 60 01 02 00 00 00 10 12 34 56 78", RtpHeaderCheck::kOk, 12, 0, 0},
    {"four payload bytes", "80 60 01 02 00 00 00 10 12 34 56 78 aa bb cc dd", RtpHeaderCheck::kOk, 12, 4, 0},
    {"one CSRC and two payload bytes", "81 60 01 02 00 00 00 10 12 34 56 78 01 02 03 04 aa bb", RtpHeaderCheck::kOk,
     16, 2, 0},
    {"two CSRCs, room for one", "82 60 01 02 00 00 00 10 12 34 56 78 01 02 03 04", RtpHeaderCheck::kCsrcPastEnd, 0, 0,
     0},
    {"fifteen CSRCs, none there", "8f 60 01 02 00 00 00 10 12 34 56 78 aa bb", RtpHeaderCheck::kCsrcPastEnd, 0, 0, 0},
    {"empty extension", "90 60 01 02 00 00 00 10 12 34 56 78 be de 00 00", RtpHeaderCheck::kOk, 16, 0, 0},
    {"one-word extension, three payload bytes",
     "90 60 01 02 00 00 00 10 12 34 56 78 ab ac 00 01 01 02 03 04 aa bb cc", RtpHeaderCheck::kOk, 20, 3, 0},
    {"extension head cut", "90 60 01 02 00 00 00 10 12 34 56 78 ab ac", RtpHeaderCheck::kExtensionPastEnd, 0, 0, 0},
    {"extension words past the end", "90 60 01 02 00 00 00 10 12 34 56 78 ab ac 00 02 01 02 03 04",
     RtpHeaderCheck::kExtensionPastEnd, 0, 0, 0},
    {"extension after a CSRC past the end", "91 60 01 02 00 00 00 10 12 34 56 78 01 02 03 04 ab ac 00 01",
     RtpHeaderCheck::kExtensionPastEnd, 0, 0, 0},
    {"three of five bytes padding", "a0 60 01 02 00 00 00 10 12 34 56 78 aa bb 00 00 03", RtpHeaderCheck::kOk, 12, 2,
     3},
    {"padding that is the whole payload", "a0 60 01 02 00 00 00 10 12 34 56 78 00 00 03", RtpHeaderCheck::kOk, 12, 0,
     3},
    {"padding count 0", "a0 60 01 02 00 00 00 10 12 34 56 78 aa 00", RtpHeaderCheck::kBadPadding, 0, 0, 0},
    {"padding count beyond the payload", "a0 60 01 02 00 00 00 10 12 34 56 78 aa 05", RtpHeaderCheck::kBadPadding, 0,
     0, 0},
    {"padding bit with nothing behind the header", "a0 60 01 02 00 00 00 10 12 34 56 78",
     RtpHeaderCheck::kBadPadding, 0, 0, 0},
    {"CSRC, extension and padding", "b1 60 01 02 00 00 00 10 12 34 56 78 01 02 03 04 ab ac 00 01 05 06 07 08 aa bb 00 02",
     RtpHeaderCheck::kOk, 24, 2, 2},
};

class RtpHeaderCases : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(RtpHeaderCases, ChecksEveryPartAgainstTheDatagramEnd) {
  const HeaderCase& c = GetParam();
  const Bytes datagram = Hex(c.hex);
  RtpHeaderView view{};
  // A mark no row expects. The view starts zeroed, so a zero written before a refusal would
  // otherwise go unnoticed.
  view.payloadOffset = 0xDEAD;
  ASSERT_EQ(CheckRtpHeader(datagram.data(), datagram.size(), &view), c.expected);
  if (c.expected != RtpHeaderCheck::kOk) {
    EXPECT_EQ(view.payloadOffset, 0xDEADu) << "a refused datagram leaves the view alone";
    return;
  }
  // The accepted rows share one fixed header, so these values are literals and not columns of the
  // table.
  EXPECT_EQ(view.sequence, 0x0102);
  EXPECT_EQ(view.timestamp, 0x10u);
  EXPECT_EQ(view.ssrc, 0x12345678u);
  EXPECT_EQ(view.payloadType, 96);
  EXPECT_EQ(view.payloadOffset, c.payloadOffset);
  EXPECT_EQ(view.payloadLength, c.payloadLength);
  EXPECT_EQ(view.paddingLength, c.paddingLength);
  // Header, payload and padding must cover the datagram without gap or overlap: 24 + 2 + 2 = 28 in
  // the last row.
  EXPECT_EQ(view.payloadOffset + view.payloadLength + view.paddingLength, datagram.size());
}

// GoogleTest takes only letters, digits and underscores in a parameter's name, and the row names
// hold spaces and commas.
INSTANTIATE_TEST_SUITE_P(Datagrams, RtpHeaderCases, ::testing::ValuesIn(kHeaderCases),
                         [](const ::testing::TestParamInfo<HeaderCase>& info) { return TestName(info.param.name); });

TEST(RtpHeader, ReadsMarkerPayloadTypeAndTheExtensionPlace) {
  // The second byte, 0xe2, is the marker bit 0x80 plus payload type 0x62 = 98.
  const Bytes datagram = Hex("90 e2 ff ff 89 ab cd ef 01 02 03 04 ab ac 00 01 01 02 03 04 aa");
  RtpHeaderView view{};
  ASSERT_EQ(CheckRtpHeader(datagram.data(), datagram.size(), &view), RtpHeaderCheck::kOk);
  EXPECT_TRUE(view.marker);
  EXPECT_EQ(view.payloadType, 98);
  EXPECT_EQ(view.sequence, 0xFFFF);
  EXPECT_EQ(view.timestamp, 0x89ABCDEFu);
  EXPECT_EQ(view.ssrc, 0x01020304u);
  EXPECT_TRUE(view.extension);
  // The offset points at the extension's 4-byte head and the length counts it: 4 + 1 * 4 = 8.
  EXPECT_EQ(view.extensionOffset, 12u);
  EXPECT_EQ(view.extensionLength, 8u);
  EXPECT_EQ(view.firstByte, 0x90);
}

TEST(RtpHeader, RandomBytesAreAcceptedOnlyWhenEveryPartFits) {
  // The fixed seed gives the same datagrams on every run, so a failure can be repeated.
  std::mt19937 random(7);
  int accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    // Lengths run from 0 to 79, so empty datagrams and ones shorter than the fixed header occur
    // too.
    Bytes datagram(random() % 80);
    for (BYTE& b : datagram) b = static_cast<BYTE>(random());
    // Forces version 2 and keeps the low six bits random: padding, extension and CSRC count.
    // Otherwise about three in four would fail on the version alone.
    if (!datagram.empty()) datagram[0] = static_cast<BYTE>((datagram[0] & 0x3F) | 0x80);
    RtpHeaderView view{};
    if (CheckRtpHeader(datagram.data(), datagram.size(), &view) != RtpHeaderCheck::kOk) continue;
    ++accepted;
    ASSERT_EQ(view.payloadOffset + view.payloadLength + view.paddingLength, datagram.size());
    ASSERT_GE(view.payloadOffset, 12u + 4u * view.csrcCount + view.extensionLength);
  }
  // Without this, a check that refused everything would pass, as refused rounds skip the
  // assertions.
  EXPECT_GT(accepted, 100);
}

struct CaptureCase {
  const char* file;
  BYTE payloadType;
  bool video;  // the marker ends each picture
};

class RealSenderRtp : public ::testing::TestWithParam<CaptureCase> {};

// Every packet ffmpeg's RTP muxer and GStreamer's payloaders sent passes, in order, from one source.
TEST_P(RealSenderRtp, EveryPacketPasses) {
  const std::vector<Bytes> packets = ReadCapture(FixturePath(GetParam().file));
  ASSERT_GT(packets.size(), 20u) << GetParam().file;
  RtpHeaderView first{};
  ASSERT_EQ(CheckRtpHeader(packets[0].data(), packets[0].size(), &first), RtpHeaderCheck::kOk);
  // A sender may start at any sequence number, so the count begins from the first packet.
  WORD expected = first.sequence;
  int markers = 0;
  for (const Bytes& packet : packets) {
    RtpHeaderView view{};
    ASSERT_EQ(CheckRtpHeader(packet.data(), packet.size(), &view), RtpHeaderCheck::kOk);
    EXPECT_EQ(view.sequence, expected);
    EXPECT_EQ(view.ssrc, first.ssrc);
    EXPECT_EQ(view.payloadType, GetParam().payloadType);
    EXPECT_GT(view.payloadLength, 0u);
    markers += view.marker;
    // The sum is an int; the cast takes 65535 + 1 back to 0, so a stream may wrap.
    expected = static_cast<WORD>(expected + 1);
  }
  if (GetParam().video) {
    EXPECT_GT(markers, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Captures, RealSenderRtp,
                         ::testing::Values(CaptureCase{"ffmpeg_h264.rtp", 98, true}, CaptureCase{"ffmpeg_mpeg4.rtp", 96, true},
                                           CaptureCase{"ffmpeg_mulaw.rtp", 0, false},
                                           CaptureCase{"gstreamer_h264.rtp", 96, true},
                                           CaptureCase{"gstreamer_mulaw.rtp", 0, false}),
                         [](const ::testing::TestParamInfo<CaptureCase>& info) {
                           // Cuts the name at the dot, which a test name may not contain:
                           // ffmpeg_h264.rtp becomes ffmpeg_h264.
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace rtp_session_test
