// The RTP device's streams received by GStreamer: rtpbin with the payload formats'
// depayloaders gives back the elementary streams the device sent (G.726 at 16 and 32 kbit/s
// repacked by rtpg726depay into the AAL2 order that ffmpeg's "g726" writes, which checks the
// RFC 3551 packing), GstRtp's own validation takes every compound the device sends, rtpbin reads its
// sender reports and CNAME, and the receiver reports rtpbin sends back are what the device
// records: our SSRC, the loss the pattern made, jitter, LSR and DLSR.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "devicesim/rtp_device.h"
#include "rtp_test_support.h"
#include "scoped_temp_folder.h"

namespace {

using devicesim::RtpCodec;
using devicesim::RtpDevice;
using devicesim::RtpDeviceConfig;
using rtptest::Bytes;
using std::chrono::milliseconds;
using Words = std::map<std::string, std::string>;

constexpr uint64_t kNtpToUnix = 2208988800u;

struct Case {
  const char* name;
  RtpCodec codec;
  const char* file;      // what the device sends
  const char* expected;  // what the depayloader gives
  const char* caps;
  const char* depay;
};

const Case kCases[] = {
    {"h264", RtpCodec::kH264, "h264_main_slices.h264", "h264_main_slices.h264", rtptest::kH264Caps, rtptest::kH264Depay},
    {"mpeg4", RtpCodec::kMpeg4, "mpeg4_bframes.m4v", "mpeg4_bframes.m4v",
     "application/x-rtp,media=video,clock-rate=90000,encoding-name=MP4V-ES,payload=98", "rtpmp4vdepay"},
    {"pcmu", RtpCodec::kPcmu, "sound.ulaw", "sound.ulaw",
     "application/x-rtp,media=audio,clock-rate=8000,encoding-name=PCMU,payload=0", "rtppcmudepay"},
    {"g726_16", RtpCodec::kG726_16, "sound_16.g726", "sound_16.g726aal2",
     "application/x-rtp,media=audio,clock-rate=8000,encoding-name=G726-16,payload=97", "rtpg726depay force-aal2=false"},
    // GStreamer 1.22 repacks 24 and 40 kbit/s otherwise than the figures of RFC 3551 section
    // 4.5.4 (which ffmpeg's g726le and g726 agree with): those rates pass through as they came.
    {"g726_24", RtpCodec::kG726_24, "sound_24.g726", "sound_24.g726",
     "application/x-rtp,media=audio,clock-rate=8000,encoding-name=G726-24,payload=97", "rtpg726depay force-aal2=true"},
    {"g726_32", RtpCodec::kG726_32, "sound_32.g726", "sound_32.g726aal2",
     "application/x-rtp,media=audio,clock-rate=8000,encoding-name=G726-32,payload=97", "rtpg726depay force-aal2=false"},
    {"g726_40", RtpCodec::kG726_40, "sound_40.g726", "sound_40.g726",
     "application/x-rtp,media=audio,clock-rate=8000,encoding-name=G726-40,payload=97", "rtpg726depay force-aal2=true"},
};

// A GStreamer receiver at `port` that sends its reports to the device's pair at `devicePort`.
struct GstRun {
  std::string output;
  int exit = -1;
  bool ended = false;
};

GstRun RunGstreamer(RtpDevice& device, const Case& c, int port, const std::string& out, const std::string& extra = "") {
  GstRun run;
  if (rtptest::PythonWithGstreamer().empty()) return run;
  rtptest::Background gst(rtptest::GstReceiver(port, c.caps, c.depay, out,
                                               "--rtcp-port " + std::to_string(device.Config().localPort + 1) + " --seconds 60 " +
                                                   extra));
  if (!rtptest::WaitUntilPortHeld(port + 1, milliseconds(30000))) {
    run.output = gst.Output();
    return run;
  }
  if (!rtptest::StreamTo(device, port, c.codec)) return run;
  run.ended = gst.Wait(milliseconds(90000), &run.exit);
  run.output = gst.Output();
  return run;
}

RtpDeviceConfig DeviceFor(const Case& c) {
  RtpDeviceConfig config;
  config.sources[c.codec].file = rtptest::MediaFile(c.file);
  config.speed = 2;
  config.passes = 1;
  config.rtcpIntervalMs = 300;
  config.rtcpPorts = devicesim::RtcpPorts::kOwn;
  config.localPort = rtptest::FreePortPair();
  return config;
}

class GstreamerReceives : public ::testing::TestWithParam<Case> {};

TEST_P(GstreamerReceives, TheStreamAndValidSenderReports) {
  if (rtptest::PythonWithGstreamer().empty()) GTEST_SKIP() << "python3-gi with GStreamer's RTP library is missing";
  const Case& c = GetParam();
  lumora::test::TempFolder folder("rtp-gst-");
  RtpDevice device(DeviceFor(c));
  ASSERT_TRUE(device.Start());
  const int port = rtptest::FreePortPair();
  const std::time_t before = std::time(nullptr);
  const GstRun run = RunGstreamer(device, c, port, folder.Child("out"));
  ASSERT_TRUE(run.ended) << run.output;
  ASSERT_EQ(run.exit, 0) << run.output;
  const devicesim::RtpStreamInfo info = device.Stream(port);

  const Bytes expected = rtptest::ReadFile(rtptest::MediaFile(c.expected));
  const Bytes received = rtptest::ReadFile(folder.Child("out"));
  if (c.codec == RtpCodec::kH264) {
    EXPECT_EQ(rtptest::NalUnits(received), rtptest::NalUnits(expected));
  } else {
    EXPECT_TRUE(received == expected) << received.size() << " bytes of " << expected.size();
  }

  // Every compound valid, each an SR and an SDES for our SSRC, the last with the BYE.
  const std::vector<Words> compounds = rtptest::LinesOf(run.output, "rtcp");
  ASSERT_GE(compounds.size(), 2u) << run.output;
  for (const Words& w : compounds) {
    EXPECT_EQ(w.at("valid"), "1") << run.output;
    EXPECT_EQ(w.at("ssrc"), std::to_string(info.ssrc));
    EXPECT_EQ(w.at("sdes-ssrc"), std::to_string(info.ssrc));
    EXPECT_EQ(w.at("types").rfind("200,202", 0), 0u);
  }
  const Words& last = compounds.back();
  EXPECT_EQ(last.count("bye"), 1u);
  EXPECT_EQ(last.at("packets"), std::to_string(info.packets));
  EXPECT_EQ(last.at("octets"), std::to_string(info.octets));
  // NTP from the wall clock; the RTP time runs at the clock rate times the speed.
  for (const Words& w : compounds) {
    const double ntp = static_cast<double>(std::stoull(w.at("ntp")) >> 32) - kNtpToUnix;
    EXPECT_GE(ntp, static_cast<double>(before) - 1);
    EXPECT_LE(ntp, static_cast<double>(std::time(nullptr)) + 1);
  }
  const Words& first = compounds.front();
  const double wall = static_cast<double>(std::stoull(last.at("ntp")) - std::stoull(first.at("ntp"))) / 4294967296.0;
  const double media = static_cast<double>(static_cast<uint32_t>(std::stoul(last.at("rtptime")) - std::stoul(first.at("rtptime")))) /
                       info.clockRate;
  EXPECT_NEAR(media, 2 * wall, 0.05);

  // rtpbin's view of our source: a sender with our SR and CNAME, every packet received.
  bool found = false;
  for (const Words& w : rtptest::LinesOf(run.output, "source")) {
    if (w.at("ssrc") != std::to_string(info.ssrc)) continue;
    found = true;
    EXPECT_EQ(w.at("is-sender"), "1");
    EXPECT_EQ(w.at("have-sr"), "1");
    EXPECT_EQ(w.at("cname"), "device@127.0.0.1");
    EXPECT_EQ(w.at("packets-received"), std::to_string(info.packets));
    EXPECT_EQ(w.at("sr-packet-count"), std::to_string(info.packets));
    EXPECT_EQ(w.at("clock-rate"), std::to_string(info.clockRate));
  }
  EXPECT_TRUE(found) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Formats, GstreamerReceives, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// rtpbin's receiver reports come back to the device's RTCP port: from rtpbin's SSRC, on ours,
// with the loss that the pattern made, an extended highest sequence number within the stream,
// and LSR/DLSR that name one of our reports (a round trip).
TEST(GstreamerReports, ReachTheDeviceWithTheLossOfThePattern) {
  if (rtptest::PythonWithGstreamer().empty()) GTEST_SKIP() << "python3-gi with GStreamer's RTP library is missing";
  const Case& c = kCases[0];
  lumora::test::TempFolder folder("rtp-gst-rr-");
  RtpDeviceConfig config = DeviceFor(c);
  config.speed = 1;
  RtpDevice device(config);
  device.SetPacketPattern("..........x");  // one packet in eleven lost
  ASSERT_TRUE(device.Start());
  const int port = rtptest::FreePortPair();
  const GstRun run = RunGstreamer(device, c, port, folder.Child("out"), "--rtcp-interval-ms 200");
  ASSERT_TRUE(run.ended) << run.output;
  const devicesim::RtpStreamInfo info = device.Stream(port);
  const std::vector<Words> internal = rtptest::LinesOf(run.output, "internal");
  ASSERT_EQ(internal.size(), 1u) << run.output;
  const uint32_t gstSsrc = static_cast<uint32_t>(std::stoul(internal[0].at("ssrc")));

  const std::vector<devicesim::ReceivedRtcp> reports = device.ReceivedReports();
  int blocks = 0;
  int32_t lost = 0;
  bool roundTrip = false;
  bool someFractionLost = false;
  for (const devicesim::ReceivedRtcp& r : reports) {
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.senderSsrc, gstSsrc);
    EXPECT_EQ(r.streamPort, port);
    EXPECT_EQ(r.toPort, config.localPort + 1);
    EXPECT_EQ(r.from, "127.0.0.1");
    EXPECT_EQ(r.packetTypes.at(0), 201) << "rtpbin sends no media: RR";
    for (const devicesim::RtcpReportBlock& b : r.blocks) {
      if (b.ssrc != info.ssrc) continue;
      ++blocks;
      EXPECT_GE(b.cumulativeLost, lost) << "the count of lost packets only grows here";
      lost = b.cumulativeLost;
      someFractionLost = someFractionLost || b.fractionLost > 0;
      EXPECT_LT(b.jitter, 90000u) << "less than a second";
      roundTrip = roundTrip || r.roundTripSeconds >= 0;
      if (r.roundTripSeconds >= 0) {
        EXPECT_LT(r.roundTripSeconds, 5.0);
      }
    }
  }
  ASSERT_GT(blocks, 1) << run.output;
  const int dropped = static_cast<int>(info.packets / 11);
  EXPECT_GT(lost, 0);
  EXPECT_LE(lost, dropped + 1);
  EXPECT_TRUE(someFractionLost);
  EXPECT_TRUE(roundTrip) << "an RR named one of our SRs";
  EXPECT_EQ(reports.back().cname.rfind("user", 0), 0u) << "rtpbin's CNAME is user...@host-...";
}

}  // namespace
