// The RTP device's streams received by ffmpeg from an SDP of the test's own: ffmpeg gives back
// the NAL units (H.264) or the bytes (MPEG-4, mu-law, G.726) of the elementary stream the
// device sent, at several settings of the packetiser; the packets themselves keep the MTU and
// the marker rule, and carry the presentation times of the encoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>

#include "devicesim/rtp_device.h"
#include "rtp_test_support.h"
#include "scoped_temp_folder.h"

namespace {

using devicesim::RtpCodec;
using devicesim::RtpDevice;
using devicesim::RtpDeviceConfig;
using rtptest::Bytes;
using std::chrono::milliseconds;

struct Case {
  const char* name;
  RtpCodec codec;
  const char* file;
  size_t mtu;
  bool stapA;
  int samples;            // sound packets
  const char* rtpmap;     // "96 H264/90000"
  const char* format;     // ffmpeg's output format
};

const Case kCases[] = {
    {"h264_baseline", RtpCodec::kH264, "h264_baseline.h264", 1400, false, 160, "96 H264/90000", "h264"},
    {"h264_slices_stap_a", RtpCodec::kH264, "h264_main_slices.h264", 1400, true, 160, "96 H264/90000", "h264"},
    {"h264_high_small_mtu", RtpCodec::kH264, "h264_high.h264", 600, false, 160, "96 H264/90000", "h264"},
    {"mpeg4", RtpCodec::kMpeg4, "mpeg4.m4v", 1400, false, 160, "98 MP4V-ES/90000", "m4v"},
    {"mpeg4_bframes_small_mtu", RtpCodec::kMpeg4, "mpeg4_bframes.m4v", 500, false, 160, "98 MP4V-ES/90000", "m4v"},
    {"pcmu", RtpCodec::kPcmu, "sound.ulaw", 1400, false, 160, "0 PCMU/8000", "mulaw"},
    {"pcmu_30ms", RtpCodec::kPcmu, "sound.ulaw", 1400, false, 240, "0 PCMU/8000", "mulaw"},
    {"g726_16", RtpCodec::kG726_16, "sound_16.g726", 1400, false, 160, "97 G726-16/8000", "g726le"},
    {"g726_24", RtpCodec::kG726_24, "sound_24.g726", 1400, false, 160, "97 G726-24/8000", "g726le"},
    {"g726_32_10ms", RtpCodec::kG726_32, "sound_32.g726", 1400, false, 80, "97 G726-32/8000", "g726le"},
    {"g726_40", RtpCodec::kG726_40, "sound_40.g726", 1400, false, 160, "97 G726-40/8000", "g726le"},
};

class FfmpegReceives : public ::testing::TestWithParam<Case> {};

// What the device sent, as the hook saw it.
struct Capture {
  std::mutex lock;
  std::vector<Bytes> rtp;
  void Add(const devicesim::RtpSentDatagram& d) {
    if (d.rtcp || d.bad || d.dropped) return;
    std::lock_guard<std::mutex> guard(lock);
    rtp.push_back(d.bytes);
  }
};

TEST_P(FfmpegReceives, TheElementaryStreamTheDeviceSent) {
  const Case& c = GetParam();
  lumora::test::TempFolder folder("rtp-ffmpeg-");
  const int port = rtptest::FreePortPair();
  ASSERT_NE(port, 0);
  const bool video = c.codec == RtpCodec::kH264 || c.codec == RtpCodec::kMpeg4;
  {
    std::ofstream sdp(folder.Child("stream.sdp"));
    sdp << "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=test\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
        << "m=" << (video ? "video " : "audio ") << port << " RTP/AVP " << std::atoi(c.rtpmap) << "\r\n"
        << "a=rtpmap:" << c.rtpmap << "\r\n";
  }
  const std::string out = folder.Child("out");
  rtptest::Background ffmpeg("ffmpeg -nostdin -y -v warning -protocol_whitelist file,udp,rtp -i '" + folder.Child("stream.sdp") +
                             "' -c copy -f " + c.format + " '" + out + "'");
  ASSERT_TRUE(rtptest::WaitUntilPortHeld(port, milliseconds(20000))) << ffmpeg.Output();

  RtpDeviceConfig config;
  config.sources[c.codec].file = rtptest::MediaFile(c.file);
  config.mtu = c.mtu;
  config.stapA = c.stapA;
  config.audioSamplesPerPacket = c.samples;
  config.speed = 2;
  config.passes = 1;
  config.rtcpIntervalMs = 500;
  RtpDevice device(config);
  Capture capture;
  device.SetDatagramHook([&](const devicesim::RtpSentDatagram& d) { capture.Add(d); });
  ASSERT_TRUE(device.Start());
  ASSERT_TRUE(rtptest::StreamTo(device, port, c.codec));
  int exit = -1;
  ASSERT_TRUE(ffmpeg.Wait(milliseconds(60000), &exit)) << "ffmpeg ends on the BYE";
  ASSERT_EQ(exit, 0) << ffmpeg.Output();

  const Bytes source = rtptest::ReadFile(rtptest::MediaFile(c.file));
  const Bytes received = rtptest::ReadFile(out);
  if (c.codec == RtpCodec::kH264) {
    EXPECT_EQ(rtptest::NalUnits(received), rtptest::NalUnits(source));
  }

  std::lock_guard<std::mutex> guard(capture.lock);
  ASSERT_FALSE(capture.rtp.empty());
  if (c.codec != RtpCodec::kH264) {
    // The device's payloads carry the file whole; ffmpeg, reading UDP on a loaded machine, may
    // miss a datagram now and then, so its output is those payloads in order with at most one
    // whole packet missing and nothing changed.
    Bytes sent;
    size_t at = 0;
    int missing = 0;
    for (const Bytes& packet : capture.rtp) {
      const rtptest::RtpFields f = rtptest::ReadRtp(packet);
      ASSERT_TRUE(f.valid);
      const Bytes payload(packet.begin() + static_cast<std::ptrdiff_t>(f.payloadOffset), packet.end());
      sent.insert(sent.end(), payload.begin(), payload.end());
      if (at + payload.size() <= received.size() && std::equal(payload.begin(), payload.end(), received.begin() + static_cast<std::ptrdiff_t>(at))) {
        at += payload.size();
      } else {
        ++missing;
      }
    }
    EXPECT_TRUE(sent == source) << sent.size() << " bytes sent of " << source.size();
    EXPECT_EQ(at, received.size()) << "ffmpeg's output holds only the sent payloads, in order";
    EXPECT_LE(missing, 1) << received.size() << " bytes of " << source.size();
  }

  // The packets: within the MTU, a marker exactly where the time stamp changes next (video),
  // or on the first packet only (sound), the time stamp advancing by the samples (sound).
  int staps = 0;
  int fragments = 0;
  for (size_t i = 0; i < capture.rtp.size(); ++i) {
    const Bytes& packet = capture.rtp[i];
    const rtptest::RtpFields f = rtptest::ReadRtp(packet);
    ASSERT_TRUE(f.valid);
    EXPECT_LE(packet.size(), c.mtu);
    const uint8_t type = packet[f.payloadOffset] & 0x1F;
    staps += c.codec == RtpCodec::kH264 && type == 24;
    fragments += c.codec == RtpCodec::kH264 && type == 28;
    if (i + 1 == capture.rtp.size()) {
      EXPECT_TRUE(!video || f.marker) << "the last packet ends its unit";
      continue;
    }
    const rtptest::RtpFields next = rtptest::ReadRtp(capture.rtp[i + 1]);
    EXPECT_EQ(static_cast<uint16_t>(f.sequence + 1), next.sequence);
    if (video) {
      EXPECT_EQ(f.marker, next.timestamp != f.timestamp) << "packet " << i;
    } else {
      EXPECT_EQ(f.marker, i == 0) << "packet " << i;
      EXPECT_EQ(next.timestamp - f.timestamp, static_cast<uint32_t>(c.samples)) << "packet " << i;
    }
  }
  if (c.stapA) {
    EXPECT_GT(staps, 0);
  }
  if (c.codec == RtpCodec::kH264 && c.mtu < 1000) {
    EXPECT_GT(fragments, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, FfmpegReceives, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Access units in decode order carry the encoder's presentation times (B-frames): the RTP time
// stamps of the stream with two B-frames follow the encoder's packet list.
TEST(RtpTimestamps, FollowThePresentationTimesOfTheEncoder) {
  RtpDeviceConfig config;
  config.sources[RtpCodec::kH264].file = rtptest::MediaFile("h264_main_slices.h264");
  config.speed = 4;
  config.passes = 1;
  RtpDevice device(config);
  Capture capture;
  device.SetDatagramHook([&](const devicesim::RtpSentDatagram& d) { capture.Add(d); });
  ASSERT_TRUE(device.Start());
  rtptest::UdpReceiver sink;
  ASSERT_TRUE(sink.Open(AF_INET, 0));
  ASSERT_TRUE(rtptest::StreamTo(device, sink.Port()));
  ASSERT_TRUE(device.WaitForStream(sink.Port(), [](const devicesim::RtpStreamInfo& s) { return s.ended; }, milliseconds(30000)));

  std::vector<int64_t> listed;
  std::ifstream in(rtptest::MediaFile("h264_main_slices.h264.pts"));
  for (int64_t t; in >> t;) listed.push_back(t);
  std::vector<uint32_t> stamps;  // one per access unit, in order of sending
  std::lock_guard<std::mutex> guard(capture.lock);
  for (const Bytes& packet : capture.rtp) {
    const rtptest::RtpFields f = rtptest::ReadRtp(packet);
    if (stamps.empty() || f.timestamp != stamps.back()) stamps.push_back(f.timestamp);
  }
  ASSERT_EQ(stamps.size(), listed.size());
  bool reordered = false;
  for (size_t i = 0; i < stamps.size(); ++i) {
    EXPECT_EQ(static_cast<int64_t>(stamps[i] - stamps[0]), listed[i] - listed[0]) << "unit " << i;
    reordered = reordered || (i > 0 && listed[i] < listed[i - 1]);
  }
  EXPECT_TRUE(reordered) << "the stream has B-frames";
}

}  // namespace
