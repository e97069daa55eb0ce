// What the RTP device makes of the RTCP that comes back to its RTCP port, with compounds the
// test writes from RFC 3550 section 6: the report blocks with a negative cumulative loss, the
// CNAME, a BYE with its reason, the round trip from LSR and DLSR, its own reports looped back,
// and compounds that fail the checks of appendix A.2.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "devicesim/rtp_device.h"
#include "rtp_test_support.h"

namespace {

using devicesim::ReceivedRtcp;
using devicesim::RtpDevice;
using devicesim::RtpDeviceConfig;
using rtptest::Bytes;
using rtptest::Datagram;
using std::chrono::milliseconds;

constexpr milliseconds kPatience{10000};

void Put32(Bytes* b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b->push_back(static_cast<uint8_t>(v >> s));
}

// RR (RFC 3550 section 6.4.2) from `reporter` with blocks {ssrc, fraction, lost (24 bits),
// highest, jitter, lsr, dlsr}.
struct Block {
  uint32_t ssrc;
  uint8_t fraction;
  int32_t lost;
  uint32_t highest, jitter, lsr, dlsr;
};
Bytes ReceiverReport(uint32_t reporter, const std::vector<Block>& blocks) {
  Bytes b = {static_cast<uint8_t>(0x80 | blocks.size()), 201, 0, static_cast<uint8_t>(1 + 6 * blocks.size())};
  Put32(&b, reporter);
  for (const Block& k : blocks) {
    Put32(&b, k.ssrc);
    Put32(&b, uint32_t{k.fraction} << 24 | (static_cast<uint32_t>(k.lost) & 0xFFFFFF));
    Put32(&b, k.highest);
    Put32(&b, k.jitter);
    Put32(&b, k.lsr);
    Put32(&b, k.dlsr);
  }
  return b;
}

Bytes Sdes(uint32_t ssrc, const std::string& cname) {
  Bytes chunk;
  Put32(&chunk, ssrc);
  chunk.push_back(1);
  chunk.push_back(static_cast<uint8_t>(cname.size()));
  chunk.insert(chunk.end(), cname.begin(), cname.end());
  do chunk.push_back(0);
  while (chunk.size() % 4 != 0);
  Bytes b = {0x81, 202, 0, static_cast<uint8_t>(chunk.size() / 4)};
  b.insert(b.end(), chunk.begin(), chunk.end());
  return b;
}

Bytes Bye(uint32_t ssrc, const std::string& reason) {
  Bytes body;
  Put32(&body, ssrc);
  body.push_back(static_cast<uint8_t>(reason.size()));
  body.insert(body.end(), reason.begin(), reason.end());
  while (body.size() % 4 != 0) body.push_back(0);
  Bytes b = {0x81, 203, 0, static_cast<uint8_t>(body.size() / 4)};
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A device streaming to the test, and a socket that sends to the stream's RTCP port.
struct Rig {
  Rig() {
    RtpDeviceConfig config;
    config.rtcpIntervalMs = 200;
    device = std::make_unique<RtpDevice>(config);
    port = rtptest::FreePortPair();
    ok = media.Open(AF_INET, port) && control.Open(AF_INET, port + 1) && device->Start() && rtptest::StreamTo(*device, port);
    info = device->Stream(port);
    sender = socket(AF_INET, SOCK_DGRAM, 0);
  }
  ~Rig() { close(sender); }
  void Send(const Bytes& compound) const {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(info.localRtcpPort));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sendto(sender, compound.data(), compound.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }
  ReceivedRtcp Next(size_t* seen) const {
    if (!device->WaitForReports(*seen + 1, kPatience)) return {};
    return device->ReceivedReports().at((*seen)++);
  }
  std::unique_ptr<RtpDevice> device;
  rtptest::UdpReceiver media;
  rtptest::UdpReceiver control;
  devicesim::RtpStreamInfo info;
  int port = 0;
  int sender = -1;
  bool ok = false;
};

TEST(RtcpAtTheDevice, ReportBlocksCnameAndBye) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  size_t seen = 0;
  rig.Send(Join({ReceiverReport(0xCAFE0001, {{rig.info.ssrc, 64, -3, 0x0001FFF0, 1234, 0, 0}, {0x0BADBEEF, 0, 77, 5, 6, 7, 8}}),
                 Sdes(0xCAFE0001, "tester@host")}));
  const ReceivedRtcp rr = rig.Next(&seen);
  ASSERT_TRUE(rr.valid);
  EXPECT_EQ(rr.senderSsrc, 0xCAFE0001u);
  EXPECT_EQ(rr.packetTypes, (std::vector<int>{201, 202}));
  EXPECT_EQ(rr.cname, "tester@host");
  EXPECT_EQ(rr.streamPort, rig.port);
  EXPECT_EQ(rr.toPort, rig.info.localRtcpPort);
  EXPECT_EQ(rr.from, "127.0.0.1");
  ASSERT_EQ(rr.blocks.size(), 2u);
  EXPECT_EQ(rr.blocks[0].ssrc, rig.info.ssrc);
  EXPECT_EQ(rr.blocks[0].fractionLost, 64);
  EXPECT_EQ(rr.blocks[0].cumulativeLost, -3) << "24-bit signed (duplicates)";
  EXPECT_EQ(rr.blocks[0].highestSequence, 0x0001FFF0u);
  EXPECT_EQ(rr.blocks[0].jitter, 1234u);
  EXPECT_EQ(rr.blocks[1].cumulativeLost, 77);
  EXPECT_EQ(rr.blocks[1].delaySinceLastSr, 8u);
  EXPECT_LT(rr.roundTripSeconds, 0) << "no LSR";
  EXPECT_FALSE(rr.bye);

  rig.Send(Join({ReceiverReport(0xCAFE0001, {}), Sdes(0xCAFE0001, "tester@host"), Bye(0xCAFE0001, "gone")}));
  const ReceivedRtcp bye = rig.Next(&seen);
  ASSERT_TRUE(bye.valid);
  EXPECT_TRUE(bye.bye);
  EXPECT_EQ(bye.byeReason, "gone");
  EXPECT_TRUE(bye.blocks.empty());
}

TEST(RtcpAtTheDevice, RoundTripFromOneOfItsReports) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  Datagram sr;
  ASSERT_TRUE(rig.control.Receive(&sr, kPatience));
  ASSERT_GE(sr.bytes.size(), 28u);
  ASSERT_EQ(sr.bytes[1], 200);
  // LSR: the middle 32 bits of the SR's NTP time; DLSR: 0.25 s in 1/65536 s.
  const uint32_t lsr = uint32_t{sr.bytes[10]} << 24 | uint32_t{sr.bytes[11]} << 16 | uint32_t{sr.bytes[12]} << 8 | sr.bytes[13];
  std::this_thread::sleep_for(milliseconds(300));
  size_t seen = 0;
  rig.Send(ReceiverReport(0xCAFE0002, {{rig.info.ssrc, 0, 0, 1, 0, lsr, 16384}}));
  const ReceivedRtcp rr = rig.Next(&seen);
  ASSERT_TRUE(rr.valid);
  EXPECT_GE(rr.roundTripSeconds, 0.0);
  EXPECT_LT(rr.roundTripSeconds, 5.0);
  // An LSR that names no report of ours gives none.
  rig.Send(ReceiverReport(0xCAFE0002, {{rig.info.ssrc, 0, 0, 1, 0, lsr ^ 0x00FF0000, 16384}}));
  EXPECT_LT(rig.Next(&seen).roundTripSeconds, 0);
}

TEST(RtcpAtTheDevice, InvalidCompoundsAreRecordedAsSuchAndItsOwnReportsNot) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  Datagram own;
  ASSERT_TRUE(rig.control.Receive(&own, kPatience));
  rig.Send(own.bytes);  // its own SR, as a multicast group would loop it back

  const Bytes rr = ReceiverReport(0xCAFE0003, {});
  Bytes padded = rr;
  padded[0] |= 0x20;
  Bytes shortByFour = Join({rr, Sdes(0xCAFE0003, "x")});
  shortByFour[7 + 4] = static_cast<uint8_t>(shortByFour[7 + 4] - 1);  // SDES length one word short
  const Bytes cases[] = {
      Sdes(0xCAFE0003, "first"),                   // SDES first
      padded,                                      // padding on the first packet
      shortByFour,                                 // lengths add up to 4 octets less
      Join({rr, Bytes{0x40, 202, 0, 0}}),          // second packet of version 1
      Bytes{0x80, 201, 0},                         // shorter than a header
  };
  for (const Bytes& c : cases) rig.Send(c);
  rig.Send(rr);
  size_t seen = 0;
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_FALSE(rig.Next(&seen).valid) << "case " << i;
  const ReceivedRtcp good = rig.Next(&seen);
  EXPECT_TRUE(good.valid);
  EXPECT_EQ(good.senderSsrc, 0xCAFE0003u) << "the device's own SR was not taken as a report";
  EXPECT_EQ(rig.device->ReceivedReports().size(), std::size(cases) + 1);
}

}  // namespace
