// The RTP device on networks of their own, in a network namespace that the test makes:
// multicast to IPv4 and IPv6 groups that a request names (received by ffmpeg and by a plain
// socket), and the device on a host of its own (a second namespace behind a veth pair), where
// it sends from the receiver's port pair and hears the reports that a receiver sends to the
// device's address at its own port + 1, unicast and in a group, and sends from a second address.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "curl_client.h"
#include "device_host.h"
#include "devicesim/rtp_device.h"
#include "network_namespace.h"
#include "rtp_test_support.h"
#include "scoped_temp_folder.h"

namespace {

using devicesim::ReceivedRtcp;
using devicesim::RtpDevice;
using devicesim::RtpDeviceConfig;
using devicesim::RtpPaths;
using devicesim::RtpStreamInfo;
using rtptest::Bytes;
using rtptest::Datagram;
using rtptest::UdpReceiver;
using std::chrono::milliseconds;

// The upper limit for waits that include the start of other programs, such as ffmpeg and the
// GStreamer receiver.
constexpr milliseconds kPatience{20000};
// The namespace is the test's own: fixed ports meet nobody.
constexpr int kPort = 47020;

// The full name "suite.test" selects exactly the calling test for the run in the namespace. It has
// to be called from a test body, since GoogleTest has no current test elsewhere.
std::string CurrentTestFilter() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "." + info->name();
}

// Runs the test body in a namespace of its own: true inside, false (with the outcome reported)
// outside.
bool Inside() {
  // The tests call this first and return on false, so the process outside only reports the result
  // and never touches the fixed ports itself.
  const winsock_test::NamespaceResult result = winsock_test::RunInNetworkNamespace(CurrentTestFilter());
  if (result.run == winsock_test::NamespaceRun::Inside) return true;
  // A machine that cannot make the namespace fails the test instead of skipping it.
  if (result.run == winsock_test::NamespaceRun::Unavailable) {
    ADD_FAILURE() << result.output;
  } else {
    EXPECT_TRUE(result.passed) << result.output;
  }
  return false;
}

// Without a group the MCAST parameter is left out and the stream goes to the address that the
// request came from. With UID 7 and port 47020 the query reads CAM=1&UID=7&PORT=47020&TEMP=1.
std::string StartQuery(const std::string& uid, int port, const std::string& group = "") {
  std::string query = std::string(RtpPaths::kStart) + "?CAM=1&UID=" + uid + "&PORT=" + std::to_string(port);
  if (!group.empty()) query += "&MCAST=" + group;
  return query + "&TEMP=1";
}

TEST(RtpNetwork, MulticastGroupsOfEitherFamily) {
  if (!Inside()) return;
  struct Case {
    int family;
    const char* group;
    const char* connection;
  };
  // The connection text differs by family: in SDP an IPv4 group carries a TTL, here /16, while an
  // IPv6 group has none.
  for (const Case& c : {Case{AF_INET, "239.255.7.9", "IN IP4 239.255.7.9/16"}, Case{AF_INET6, "ff15::7:9", "IN IP6 ff15::7:9"}}) {
    SCOPED_TRACE(c.group);
    lumora::test::TempFolder folder("rtp-multicast-");
    {
      // Written in a scope of its own so that the file is closed and complete before ffmpeg opens
      // it.
      std::ofstream sdp(folder.Child("stream.sdp"));
      sdp << "v=0\r\no=- 1 1 IN IP4 10.201.0.1\r\ns=test\r\nc=" << c.connection << "\r\nt=0 0\r\n"
          << "m=video " << kPort << " RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n";
    }
    // The whitelist is needed because the SDP comes from a file but leads ffmpeg to RTP over UDP.
    // Copying the video without decoding keeps its NAL units comparable with the source.
    rtptest::Background ffmpeg("ffmpeg -nostdin -y -v warning -protocol_whitelist file,udp,rtp -i '" + folder.Child("stream.sdp") +
                               "' -c copy -f h264 '" + folder.Child("out.h264") + "'");
    // This has to come before the test opens its own receivers on the same port, or those would
    // satisfy the wait. It also makes sure that ffmpeg is listening before the stream starts, as
    // the single pass is not repeated.
    ASSERT_TRUE(rtptest::WaitUntilPortHeld(kPort, kPatience)) << ffmpeg.Output();
    UdpReceiver media;
    UdpReceiver control;
    ASSERT_TRUE(media.Open(c.family, kPort, c.group, winsock_test::kNamespaceInterface));
    ASSERT_TRUE(control.Open(c.family, kPort + 1, c.group, winsock_test::kNamespaceInterface));

    RtpDeviceConfig config;
    config.multicastInterface = winsock_test::kNamespaceInterface;
    // One pass, so that the recording holds the source once and can be compared with the file.
    config.passes = 1;
    config.speed = 2;
    config.rtcpIntervalMs = 300;
    RtpDevice device(config);
    ASSERT_TRUE(device.Start());
    const std::string uid = rtptest::LogIn(device);
    ASSERT_EQ(qmxtest::Curl(device.Url(StartQuery(uid, kPort, c.group))).status, 200);
    const RtpStreamInfo info = device.Stream(kPort);
    EXPECT_TRUE(info.multicast);
    EXPECT_EQ(info.destination, c.group);
    EXPECT_FALSE(info.mirrored) << "receivers of this host hold the group's ports";

    Datagram d;
    ASSERT_TRUE(media.Receive(&d, kPatience));
    EXPECT_EQ(rtptest::ReadRtp(d.bytes).ssrc, info.ssrc);
    // The second byte of an RTCP packet is its type, and 200 is a sender report. Other datagrams
    // are passed over until one comes or a wait runs out.
    bool report = false;
    while (!report && control.Receive(&d, kPatience)) report = d.bytes.size() > 1 && d.bytes[1] == 200;
    EXPECT_TRUE(report) << "sender reports go to the group at the port above";
    int exit = -1;
    ASSERT_TRUE(ffmpeg.Wait(milliseconds(60000), &exit));
    ASSERT_EQ(exit, 0) << ffmpeg.Output();
    // Compared by NAL units and not byte by byte, because start codes in an H.264 file may be
    // three or four bytes long.
    EXPECT_EQ(rtptest::NalUnits(rtptest::ReadFile(folder.Child("out.h264"))),
              rtptest::NalUnits(rtptest::ReadFile(rtptest::MediaFile("h264_baseline.h264"))));
  }
}

TEST(RtpNetwork, CameraThatMulticastsByItself) {
  if (!Inside()) return;
  UdpReceiver media;
  // Joined before the device is made, because this camera begins to send at Start and no later
  // request gives the test a chance to get ready.
  ASSERT_TRUE(media.Open(AF_INET, kPort + 10, "239.255.7.10", winsock_test::kNamespaceInterface));
  RtpDeviceConfig config;
  config.kind = devicesim::DeviceKind::kCamera;
  config.multicastInterface = winsock_test::kNamespaceInterface;
  config.autoMulticastGroup = "239.255.7.10";
  config.autoMulticastPort = kPort + 10;
  config.autoMulticastCodec = devicesim::RtpCodec::kMpeg4;
  RtpDevice device(config);
  ASSERT_TRUE(device.Start());
  Datagram d;
  ASSERT_TRUE(media.Receive(&d, kPatience)) << "no request needed";
  // Payload type 98 goes with the MPEG-4 codec configured above.
  EXPECT_EQ(rtptest::ReadRtp(d.bytes).payloadType, 98);
  ASSERT_EQ(device.Streams().size(), 1u);
  // The owner is empty because no request, and so no session or client address, stands behind this
  // stream. The size is asserted first because of the index.
  EXPECT_EQ(device.Streams()[0].owner, "");
  EXPECT_TRUE(device.Requests().empty());
}

// The device on a host of its own: config for its namespace.
RtpDeviceConfig OnItsOwnHost(const rtptest::DeviceHost& host) {
  // The device is reachable at its own address in the other namespace, and the short RTCP interval
  // lets reports flow within the few seconds that a receiver runs.
  RtpDeviceConfig config;
  config.networkNamespace = host.Path();
  config.host = rtptest::kDeviceAddress;
  config.secondSourceAddress = rtptest::kDeviceSecondAddress;
  config.rtcpIntervalMs = 200;
  return config;
}

TEST(RtpNetwork, DeviceOnItsOwnHostMirrorsThePortsAndHearsTheReports) {
  if (!Inside()) return;
  // Declared before the device, so that it is destroyed after it and the namespace outlives the
  // device that uses it.
  rtptest::DeviceHost host;
  std::string error;
  ASSERT_TRUE(host.Make(&error)) << error;
  RtpDeviceConfig config = OnItsOwnHost(host);
  RtpDevice device(config);
  ASSERT_TRUE(device.Start(&error)) << error;
  EXPECT_EQ(device.BaseUrl().rfind("http://10.202.0.2:", 0), 0u);

  // The receiver below is a Python script on GStreamer; without it there is no point in going on.
  ASSERT_FALSE(rtptest::PythonWithGstreamer().empty());
  lumora::test::TempFolder folder("rtp-host-");
  // rtpbin as the filter would do it: reports to the device's address at its own port + 1.
  rtptest::Background gst(rtptest::GstReceiver(kPort, rtptest::kH264Caps, rtptest::kH264Depay, folder.Child("out.h264"),
                                               std::string("--rtcp-host ") + rtptest::kDeviceAddress + " --rtcp-port " +
                                                   std::to_string(kPort + 1) + " --seconds 4 --rtcp-interval-ms 200"));
  // Waits for the upper port of the pair, 47021, so that the RTCP side of the receiver is ready
  // before the stream is requested.
  ASSERT_TRUE(rtptest::WaitUntilPortHeld(kPort + 1, kPatience)) << gst.Output();
  const std::string uid = rtptest::LogIn(device);
  ASSERT_FALSE(uid.empty());
  ASSERT_EQ(qmxtest::Curl(device.Url(StartQuery(uid, kPort))).status, 200);
  const RtpStreamInfo info = device.Stream(kPort);
  EXPECT_EQ(info.destination, rtptest::kTestSideAddress) << "the address the request came from";
  // On a host of its own the device can bind the same numbers as the receiver, 47020 and 47021. On
  // a shared host the receiver already holds them, which is why the multicast test expects the
  // opposite.
  EXPECT_TRUE(info.mirrored);
  EXPECT_EQ(info.localRtpPort, kPort);
  EXPECT_EQ(info.localRtcpPort, kPort + 1);
  ASSERT_TRUE(device.WaitForReports(3, kPatience)) << gst.Output();
  int exit = -1;
  // The receiver ends by itself after its 4 s; its output is read below once it is complete.
  ASSERT_TRUE(gst.Wait(kPatience, &exit)) << gst.Output();
  for (const ReceivedRtcp& r : device.ReceivedReports()) {
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.from, rtptest::kTestSideAddress);
    EXPECT_EQ(r.to, rtptest::kDeviceAddress);
    EXPECT_EQ(r.toPort, kPort + 1);
  }
  // One block with the stream's SSRC is enough, since a receiver report may also be sent with no
  // blocks, for instance before media has arrived.
  bool onOurs = false;
  for (const ReceivedRtcp& r : device.ReceivedReports()) {
    for (const devicesim::RtcpReportBlock& b : r.blocks) onOurs = onOurs || b.ssrc == info.ssrc;
  }
  EXPECT_TRUE(onOurs);
  // rtpbin saw the SRs from the device's port above its RTP port.
  bool sawReport = false;
  // One line marked valid that also has an "sr" field proves that the device's sender reports got
  // through.
  for (const auto& w : rtptest::LinesOf(gst.Output(), "rtcp")) sawReport = sawReport || (w.at("valid") == "1" && w.count("sr"));
  EXPECT_TRUE(sawReport) << gst.Output();
}

// The stream is started directly and not over HTTP, so the destination is named by the test and
// can be of either family.
TEST(RtpNetwork, DeviceOnItsOwnHostSendsFromItsSecondAddressAndTakesReportsThere) {
  if (!Inside()) return;
  rtptest::DeviceHost host;
  std::string error;
  ASSERT_TRUE(host.Make(&error)) << error;
  RtpDevice device(OnItsOwnHost(host));
  ASSERT_TRUE(device.Start(&error)) << error;
  // `device` is the address that the report is sent to: the second one for IPv4, the only one for
  // IPv6.
  struct Case {
    int family;
    const char* testSide;
    const char* device;
  };
  for (const Case& c : {Case{AF_INET, rtptest::kTestSideAddress, rtptest::kDeviceSecondAddress},
                        Case{AF_INET6, rtptest::kTestSideAddress6, rtptest::kDeviceAddress6}}) {
    SCOPED_TRACE(c.testSide);
    UdpReceiver media;
    ASSERT_TRUE(media.Open(c.family, kPort));
    devicesim::RtpStreamRequest request;
    request.destination = c.testSide;
    request.port = kPort;
    ASSERT_TRUE(device.StartStream(request, &error)) << error;
    // Set only once the stream runs, so the first packets may still come from the usual source
    // alone; the 20 datagrams read below leave room for both sources to appear.
    device.Faults().secondSourceEvery = 2;
    std::set<std::string> sources;
    Datagram d;
    // Address and port together form the key, because in the IPv6 case the two sources share the
    // address and differ only in the port.
    for (int i = 0; i < 20 && media.Receive(&d, kPatience); ++i) sources.insert(d.from + " " + std::to_string(d.fromPort));
    // Cleared here so that the next family starts with the ordinary source again.
    device.Faults().secondSourceEvery = 0;
    const RtpStreamInfo info = device.Stream(kPort);
    EXPECT_TRUE(info.mirrored);
    // IPv4: the first address from the receiver's port and the second address; IPv6 (one
    // address): the second socket's own port.
    const std::string first = std::string(c.family == AF_INET ? rtptest::kDeviceAddress : rtptest::kDeviceAddress6) + " " +
                              std::to_string(kPort);
    EXPECT_EQ(sources.count(first), 1u);
    // Exactly two: a third entry would mean that the device changes its sending port during the
    // stream.
    EXPECT_EQ(sources.size(), 2u);
    EXPECT_EQ(info.secondAddress, c.family == AF_INET ? rtptest::kDeviceSecondAddress : "");
    // A report sent to whichever address of the device, at the receiver's port + 1, is taken
    // and tells where it went.
    const size_t before = device.ReceivedReports().size();
    // The shortest form of a receiver report: eight bytes, with the header and the sender's SSRC
    // but no report blocks.
    const Bytes rr = {0x80, 201, 0, 1, 0xCA, 0xFE, 0, 9};
    // The socket is not bound, so the report leaves from a port other than the media pair. The
    // device takes it all the same, and only its address is compared below.
    const int sender = socket(c.family, SOCK_DGRAM, 0);
    sockaddr_storage to{};
    // The address length has to match the family, not the size of the storage, so each branch sets
    // it.
    socklen_t length = 0;
    if (c.family == AF_INET) {
      auto* in = reinterpret_cast<sockaddr_in*>(&to);
      in->sin_family = AF_INET;
      in->sin_port = htons(kPort + 1);
      inet_pton(AF_INET, c.device, &in->sin_addr);
      length = sizeof *in;
    } else {
      auto* in6 = reinterpret_cast<sockaddr_in6*>(&to);
      in6->sin6_family = AF_INET6;
      in6->sin6_port = htons(kPort + 1);
      inet_pton(AF_INET6, c.device, &in6->sin6_addr);
      length = sizeof *in6;
    }
    sendto(sender, rr.data(), rr.size(), 0, reinterpret_cast<const sockaddr*>(&to), length);
    close(sender);
    ASSERT_TRUE(device.WaitForReports(before + 1, kPatience));
    // The count taken before sending is also the index of the first report after it, so older
    // reports from the previous family are not looked at.
    const ReceivedRtcp got = device.ReceivedReports().at(before);
    EXPECT_TRUE(got.valid);
    EXPECT_EQ(got.to, c.device);
    EXPECT_EQ(got.from, c.testSide);
    // Frees port 47020 on the device for the next family, which starts its stream on the same
    // number.
    ASSERT_TRUE(device.StopStream(kPort));
  }
}

TEST(RtpNetwork, DeviceOnItsOwnHostJoinsTheGroupForTheReports) {
  if (!Inside()) return;
  rtptest::DeviceHost host;
  std::string error;
  ASSERT_TRUE(host.Make(&error)) << error;
  RtpDeviceConfig config = OnItsOwnHost(host);
  // The device's end of the veth pair, so that the group is sent to and joined on the link that
  // leads to the receiver.
  config.multicastInterface = rtptest::kDeviceSideInterface;
  RtpDevice device(config);
  ASSERT_TRUE(device.Start(&error)) << error;
  const std::string group = "239.255.9.10";
  ASSERT_FALSE(rtptest::PythonWithGstreamer().empty());
  lumora::test::TempFolder folder("rtp-host-group-");
  // Media and reports both use the group. The receiver sends its RTCP to the group at 47021, so
  // the device hears it only as a member of that group.
  rtptest::Background gst(rtptest::GstReceiver(kPort, rtptest::kH264Caps, rtptest::kH264Depay, folder.Child("out.h264"),
                                               "--address " + group + " --iface " + rtptest::kTestSideInterface +
                                                   " --rtcp-host " + group + " --rtcp-port " + std::to_string(kPort + 1) +
                                                   " --seconds 4 --rtcp-interval-ms 200"));
  ASSERT_TRUE(rtptest::WaitUntilPortHeld(kPort + 1, kPatience)) << gst.Output();
  const std::string uid = rtptest::LogIn(device);
  ASSERT_EQ(qmxtest::Curl(device.Url(StartQuery(uid, kPort, group))).status, 200);
  const RtpStreamInfo info = device.Stream(kPort);
  // The device binds the receiver's port numbers for a group as well, which puts it on 47021,
  // where the reports arrive.
  EXPECT_TRUE(info.mirrored);
  ASSERT_TRUE(device.WaitForReports(2, kPatience)) << gst.Output();
  int exit = -1;
  ASSERT_TRUE(gst.Wait(kPatience, &exit)) << gst.Output();
  bool onOurs = false;
  for (const ReceivedRtcp& r : device.ReceivedReports()) {
    // `to` is the destination of the datagram, so the group here, and not the device's own
    // address, shows which way the report came.
    EXPECT_EQ(r.to, group) << "sent to the group";
    EXPECT_EQ(r.from, rtptest::kTestSideAddress);
    // A single block that names the stream's SSRC ties the reports to this stream; reports without
    // blocks do no harm.
    for (const devicesim::RtcpReportBlock& b : r.blocks) onOurs = onOurs || b.ssrc == info.ssrc;
  }
  EXPECT_TRUE(onOurs) << gst.Output();
}

}  // namespace
