// The simulated RTP recorder and camera driven with curl as the receivers drive them: login,
// the parameter page, the stream requests with the port parameter, keep-alive, live stop,
// logout and the commands; each request in the device's record; the stream seen by a plain
// socket of the test.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "curl_client.h"
#include "devicesim/rtp_device.h"
#include "rtp_test_support.h"
#include "scoped_temp_folder.h"

namespace {

using devicesim::DeviceKind;
using devicesim::DevicePaths;
using devicesim::RtpDevice;
using devicesim::RtpDeviceConfig;
using devicesim::RtpPaths;
using devicesim::RtpStreamInfo;
using qmxtest::Curl;
using rtptest::Datagram;
using rtptest::UdpReceiver;
using std::chrono::milliseconds;

// An upper limit on waiting, not a pause: it is what the tests hand to Receive and WaitForStream.
constexpr milliseconds kPatience{10000};

// Only the kind is changed. A default configuration gives the recorder, which the other tests rely
// on when they log in and send PORT.
RtpDeviceConfig Camera() {
  RtpDeviceConfig config;
  config.kind = DeviceKind::kCamera;
  return config;
}

// Extra options for the curl command line. A camera is not logged in to, so a request that it
// should accept has to carry the account itself.
std::string CameraAccount() { return "-u admin:80706"; }

// The first RTP packet that reaches `receiver`.
rtptest::RtpFields FirstPacket(UdpReceiver& receiver) {
  Datagram datagram;
  // A timeout is not reported here: the caller gets default fields and has to notice by checking
  // `valid` or an expected value.
  if (!receiver.Receive(&datagram, kPatience)) return {};
  return rtptest::ReadRtp(datagram.bytes);
}

// One receiver port serves both the set-up for channel 2 and the start for channel 1, so the two
// answers can be told apart by codec and payload type.
TEST(RtpDeviceHttp, RecorderLoginParameterPageAndStreamToThePortParameter) {
  RtpDeviceConfig config;
  // CAM counts from 1 in the order of this list: CAM=1 is H.264 and CAM=2 is MPEG-4, as the
  // LIVE_COMP lines of the page show.
  config.channels = {devicesim::RtpCodec::kH264, devicesim::RtpCodec::kMpeg4};
  RtpDevice device(config);
  ASSERT_TRUE(device.Start());
  const std::string uid = rtptest::LogIn(device);
  ASSERT_FALSE(uid.empty());
  EXPECT_EQ(device.Sessions(), std::vector<std::string>{uid});

  const std::string page = Curl(device.Url(std::string(DevicePaths::kSettings) + "?UID=" + uid + "&TEMP=1")).Text();
  EXPECT_NE(page.find("MODEL=KO-R1600\r\n"), std::string::npos) << page;
  EXPECT_NE(page.find("LIVE_COMP_01CH=H264\r\n"), std::string::npos) << page;
  EXPECT_NE(page.find("LIVE_COMP_02CH=MPEG4\r\n"), std::string::npos) << page;

  UdpReceiver receiver;
  // Port 0 lets the system choose a free port; Port() then tells which number to put into the
  // requests.
  ASSERT_TRUE(receiver.Open(AF_INET, 0));
  const std::string port = std::to_string(receiver.Port());
  // The set-up names the stream without sending it.
  const qmxtest::CurlResult setup =
      Curl(device.Url(std::string(RtpPaths::kSetup) + "?CAM=2&UID=" + uid + "&PORT=" + port + "&TEMP=1"));
  EXPECT_EQ(setup.status, 200);
  EXPECT_NE(setup.Text().find("CODEC=MPEG4\r\nPAYLOAD=98\r\nCLOCK=90000\r\nADDRESS=127.0.0.1\r\nPORT=" + port + "\r\n"),
            std::string::npos)
      << setup.Text();
  // This has to be checked before the start request below, which creates a stream for the very
  // same port.
  EXPECT_TRUE(device.Streams().empty());

  const qmxtest::CurlResult start =
      Curl(device.Url(std::string(RtpPaths::kStart) + "?CAM=1&UID=" + uid + "&PORT=" + port + "&TEMP=1"));
  ASSERT_EQ(start.status, 200);
  const rtptest::RtpFields first = FirstPacket(receiver);
  ASSERT_TRUE(first.valid);
  // Payload type 96 belongs to the H.264 channel. The set-up answered 98 for CAM=2, so this also
  // shows that the start goes by its own CAM and not by the earlier set-up.
  EXPECT_EQ(first.payloadType, 96);
  const RtpStreamInfo info = device.Stream(receiver.Port());
  EXPECT_EQ(info.owner, uid);
  // The SSRC has to agree in three places: the packet on the wire, the device's stream information
  // and the text of the start answer.
  EXPECT_EQ(first.ssrc, info.ssrc);
  EXPECT_NE(start.Text().find("SSRC=" + std::to_string(info.ssrc) + "\r\n"), std::string::npos) << start.Text();
  EXPECT_NE(start.Text().find("RTCP_PORT=" + std::to_string(info.localRtcpPort) + "\r\n"), std::string::npos);

  const std::vector<devicesim::RecordedRequest> starts = device.RequestsFor(RtpPaths::kStart);
  // The set-up request has a path of its own and does not count here. The size is asserted because
  // the next line indexes the list.
  ASSERT_EQ(starts.size(), 1u);
  // The record keeps the target as curl sent it, query included, so parameters can be compared in
  // their order.
  EXPECT_EQ(starts[0].target, std::string(RtpPaths::kStart) + "?CAM=1&UID=" + uid + "&PORT=" + port + "&TEMP=1");
}

// The two tables separate the two kinds of refusal: 401 when the session is unknown, 400 when the
// session is good but a parameter is missing or out of range.
TEST(RtpDeviceHttp, RequestsOutsideASessionAreRefused) {
  RtpDevice device;
  ASSERT_TRUE(device.Start());
  struct Case {
    std::string target;
    int status;
  };
  // No login has taken place yet, so neither -1 nor the invented 4711 can name a session. The
  // start requests are otherwise well formed, which leaves the UID as the reason for the refusal.
  const Case cases[] = {
      {std::string(DevicePaths::kSettings) + "?UID=-1&TEMP=1", 401},
      {std::string(RtpPaths::kStart) + "?CAM=1&UID=-1&PORT=5000&TEMP=1", 401},
      {std::string(RtpPaths::kStart) + "?CAM=1&UID=4711&PORT=5000&TEMP=1", 401},
      {std::string(RtpPaths::kKeepAlive) + "?UID=-1&TEMP=1", 401},
      {std::string(DevicePaths::kMask) + "?UID=-1&MASK=1&TEMP=1", 401},
  };
  for (const Case& c : cases) EXPECT_EQ(Curl(device.Url(c.target)).status, c.status) << c.target;
  const std::string uid = rtptest::LogIn(device);
  // Built only after the login because the targets contain its UID. For PORT=65535 the RTCP port
  // would be 65535 + 1 = 65536, which is beyond the last UDP port.
  const Case bad[] = {
      {std::string(RtpPaths::kStart) + "?CAM=1&UID=" + uid + "&TEMP=1", 400},             // no port
      {std::string(RtpPaths::kStart) + "?CAM=1&UID=" + uid + "&PORT=65535&TEMP=1", 400},  // no room for RTCP
      {std::string(RtpPaths::kStart) + "?CAM=1&UID=" + uid + "&PORT=x&TEMP=1", 400},
      {std::string(RtpPaths::kStart) + "?CAM=3&UID=" + uid + "&PORT=5000&TEMP=1", 400},   // one channel
      {std::string(RtpPaths::kStart) + "?CODEC=AMR&UID=" + uid + "&PORT=5000&TEMP=1", 400},
      {std::string(DevicePaths::kMask) + "?UID=" + uid + "&TEMP=1", 400},
  };
  for (const Case& c : bad) EXPECT_EQ(Curl(device.Url(c.target)).status, c.status) << c.target;
  // Covers both tables: a refused start must not leave a stream behind.
  EXPECT_TRUE(device.Streams().empty());
}

TEST(RtpDeviceHttp, RefusedLoginAndWrongPassword) {
  RtpDevice device;
  ASSERT_TRUE(device.Start());
  // LogIn reports a refusal as an empty UID, so emptiness is the whole check.
  EXPECT_TRUE(rtptest::LogIn(device, "ADMIN", "wrong").empty());
  // The fault acts on the running device and refuses even the right account, until it is cleared
  // again.
  device.Faults().refuseLogin = true;
  EXPECT_TRUE(rtptest::LogIn(device).empty());
  device.Faults().refuseLogin = false;
  EXPECT_FALSE(rtptest::LogIn(device).empty());
  // The login answers of the three tries, in order.
  const std::vector<devicesim::RecordedRequest> logins = device.RequestsFor(DevicePaths::kLogin);
  // The record counts refused logins too: wrong password, forced refusal and success make three.
  ASSERT_EQ(logins.size(), 3u);
}

TEST(RtpDeviceHttp, KeepAliveHoldsTheStreamAndItsAbsenceEndsIt) {
  RtpDeviceConfig config;
  // Short enough that the test can outlive the deadline several times, yet well above the 300 ms
  // between the keep-alives.
  config.keepAliveTimeoutSeconds = 1;
  config.rtcpIntervalMs = 200;
  RtpDevice device(config);
  ASSERT_TRUE(device.Start());
  const std::string uid = rtptest::LogIn(device);
  UdpReceiver receiver;
  // The test needs two neighbouring ports, media and RTCP above it. Port 0 would give a free media
  // port without any promise about the next one.
  ASSERT_TRUE(receiver.Open(AF_INET, rtptest::FreePortPair()));
  UdpReceiver control;
  ASSERT_TRUE(control.Open(AF_INET, receiver.Port() + 1));
  const std::string port = std::to_string(receiver.Port());
  ASSERT_EQ(Curl(device.Url(std::string(RtpPaths::kStart) + "?UID=" + uid + "&PORT=" + port)).status, 200);
  // Keep-alives every 300 ms for 2.5 s keep it running past its 1 s deadline.
  for (int i = 0; i < 8; ++i) {
    ASSERT_EQ(Curl(device.Url(std::string(RtpPaths::kKeepAlive) + "?UID=" + uid + "&TEMP=1")).Text(), "OK\r\n");
    std::this_thread::sleep_for(milliseconds(300));
  }
  // The last keep-alive was about 300 ms ago, so the 1 s deadline has not passed yet. A longer
  // pause before this line would make the check fail.
  EXPECT_TRUE(device.Stream(receiver.Port()).running);
  // Without them it ends with a BYE that gives the reason.
  ASSERT_TRUE(device.WaitForStream(receiver.Port(), [](const RtpStreamInfo& s) { return s.ended; }, kPatience));
  EXPECT_EQ(device.Stream(receiver.Port()).endReason, "keep-alive timeout");
  bool bye = false;
  Datagram datagram;
  // The control socket was not read during the run, so reports sent every 200 ms are queued ahead
  // of the BYE. The loop reads past them and gives up after 2 s without a datagram.
  while (!bye && control.Receive(&datagram, milliseconds(2000))) {
    const std::string text(datagram.bytes.begin(), datagram.bytes.end());
    // RTCP carries the BYE reason as plain text, so a search of the whole datagram finds it even
    // behind other packets in a compound.
    bye = text.find("keep-alive timeout") != std::string::npos;
  }
  EXPECT_TRUE(bye);
}

// Two streams in one session show the difference in reach: a live stop with PORT ends that stream
// alone, the logout ends what is still running.
TEST(RtpDeviceHttp, LiveStopAndLogoutEndTheSessionsStreams) {
  RtpDevice device;
  ASSERT_TRUE(device.Start());
  const std::string uid = rtptest::LogIn(device);
  UdpReceiver a;
  UdpReceiver b;
  ASSERT_TRUE(a.Open(AF_INET, 0));
  ASSERT_TRUE(b.Open(AF_INET, 0));
  for (UdpReceiver* r : {&a, &b}) {
    ASSERT_EQ(Curl(device.Url(std::string(RtpPaths::kStart) + "?CAM=1&UID=" + uid + "&PORT=" + std::to_string(r->Port()))).status,
              200);
  }
  ASSERT_EQ(Curl(device.Url(std::string(RtpPaths::kStop) + "?UID=" + uid + "&PORT=" + std::to_string(a.Port()) + "&TEMP=1"))
                .status,
            200);
  // Information about an ended stream stays available under its port, which is how the reason can
  // be read afterwards.
  EXPECT_EQ(device.Stream(a.Port()).endReason, "live stop");
  EXPECT_TRUE(device.Stream(b.Port()).running);
  ASSERT_EQ(Curl(device.Url(std::string(DevicePaths::kLogout) + "?UID=" + uid + "&TEMP=1")).status, 200);
  EXPECT_EQ(device.Stream(b.Port()).endReason, "logout");
  EXPECT_TRUE(device.Sessions().empty());
  // The session is gone: its requests are refused.
  EXPECT_EQ(Curl(device.Url(std::string(RtpPaths::kKeepAlive) + "?UID=" + uid)).status, 401);
}

TEST(RtpDeviceHttp, RecorderMaskIsKeptPerSession) {
  RtpDevice device;
  ASSERT_TRUE(device.Start());
  const std::string uid = rtptest::LogIn(device);
  ASSERT_EQ(Curl(device.Url(std::string(DevicePaths::kMask) + "?UID=" + uid + "&MASK=0F0F&TEMP=1")).Text(), "OK\r\n");
  // The mask comes back as the text that was sent, leading zero included.
  EXPECT_EQ(device.MaskOf(uid), "0F0F");
}

// The same UID=-1 that a recorder refuses is accepted here, since the account decides and not a
// session.
TEST(RtpDeviceHttp, CameraWantsBasicAuthorizationAndItsOwnPortParameter) {
  RtpDevice device(Camera());
  ASSERT_TRUE(device.Start());
  const std::string settings = std::string(DevicePaths::kSettings) + "?UID=-1&page=1";
  const qmxtest::CurlResult refused = Curl(device.Url(settings));
  EXPECT_EQ(refused.status, 401);
  EXPECT_NE(refused.headers.find("WWW-Authenticate: Basic"), std::string::npos);
  EXPECT_EQ(Curl(device.Url(settings), "-u admin:wrong").status, 401);
  const qmxtest::CurlResult page = Curl(device.Url(settings), CameraAccount());
  EXPECT_EQ(page.status, 200);
  // The page announces the name of the port parameter; the start request below uses that name,
  // my_port.
  EXPECT_NE(page.Text().find("RTP_PORT_PARAM=my_port\r\n"), std::string::npos) << page.Text();
  // On a camera this fault turns the right account away as well. It has to be cleared before the
  // start requests below.
  device.Faults().refuseLogin = true;
  EXPECT_EQ(Curl(device.Url(settings), CameraAccount()).status, 401);
  device.Faults().refuseLogin = false;

  UdpReceiver receiver;
  ASSERT_TRUE(receiver.Open(AF_INET, 0));
  const std::string port = std::to_string(receiver.Port());
  // The recorder's parameter name means nothing to a camera.
  EXPECT_EQ(Curl(device.Url(std::string(RtpPaths::kStart) + "?UID=-1&PORT=" + port + "&page=1"), CameraAccount()).status, 400);
  ASSERT_EQ(
      Curl(device.Url(std::string(RtpPaths::kStart) + "?UID=-1&my_port=" + port + "&codec=g726-32&page=1"), CameraAccount()).status,
      200);
  const rtptest::RtpFields first = FirstPacket(receiver);
  // The codec parameter is taken in lower case, and G.726 at 32 kbit/s arrives with payload type
  // 97.
  EXPECT_EQ(first.payloadType, 97);
  // Without a session there is no UID to own the stream, so the owner is the address that the
  // request came from, here loopback.
  EXPECT_EQ(device.Stream(receiver.Port()).owner, "127.0.0.1");
  // Curl has already returned its result, so the last recorded request is the accepted start; curl
  // made this header from the -u option.
  EXPECT_EQ(device.Requests().back().Header("Authorization"), "Basic YWRtaW46ODA3MDY=");
}

TEST(RtpDeviceHttp, CameraCommands) {
  RtpDevice device(Camera());
  ASSERT_TRUE(device.Start());
  struct Case {
    std::string target;
    int status;
  };
  // The refused values follow accepted ones on purpose: interval 6 after 3 and "dusk" after
  // "auto2", so a refusal that still changed the setting would show below.
  const Case cases[] = {
      {std::string(RtpPaths::kInterval) + "?UID=-1&my_port=5000&interval=3&page=1", 200},
      {std::string(RtpPaths::kInterval) + "?UID=-1&my_port=5000&interval=6&page=1", 400},
      {std::string(DevicePaths::kCameraId) + "?UID=-1&my_port=5000&camid_display=1&camid=GATE&page=1", 200},
      {std::string(DevicePaths::kBlackWhite) + "?UID=-1&my_port=5000&black_white=auto2&page=1", 200},
      {std::string(DevicePaths::kBlackWhite) + "?UID=-1&my_port=5000&black_white=dusk&page=1", 400},
      {std::string(RtpPaths::kExtra) + "?UID=-1&my_port=5000&page=1", 200},
  };
  for (const Case& c : cases) EXPECT_EQ(Curl(device.Url(c.target), CameraAccount()).status, c.status) << c.target;
  EXPECT_EQ(device.CameraInterval(), 3);
  EXPECT_EQ(device.CameraSettings().idDisplay, 1);
  EXPECT_EQ(device.CameraSettings().id, "GATE");
  EXPECT_EQ(device.CameraSettings().blackWhite, "auto2");
  // The same interval that was accepted above is refused without the account, so the command
  // itself is not the cause.
  EXPECT_EQ(Curl(device.Url(std::string(RtpPaths::kInterval) + "?interval=3")).status, 401);
}

TEST(RtpDeviceHttp, CameraExtraRequestSendsTheSourceFromItsStart) {
  RtpDeviceConfig config = Camera();
  // At half speed, 1 s of waiting is 0.5 s of source. The extra request comes at about 0.5 s of
  // source and the stop at about 1 s, so the source cannot reach its end and repeat by itself.
  config.speed = 0.5;  // the 2 s source lasts 4 s
  RtpDevice device(config);
  ASSERT_TRUE(device.Start());
  UdpReceiver receiver;
  ASSERT_TRUE(receiver.Open(AF_INET, 0));
  const std::string port = std::to_string(receiver.Port());
  ASSERT_EQ(Curl(device.Url(std::string(RtpPaths::kStart) + "?my_port=" + port), CameraAccount()).status, 200);
  // A second into the source, the extra request brings its parameter sets and IDR again.
  std::this_thread::sleep_for(milliseconds(1000));
  ASSERT_EQ(Curl(device.Url(std::string(RtpPaths::kExtra) + "?my_port=" + port), CameraAccount()).status, 200);
  std::this_thread::sleep_for(milliseconds(1000));
  // Stopped before the datagrams are read, so that no new ones arrive while the queued ones are
  // counted.
  ASSERT_TRUE(device.StopStream(receiver.Port()));
  int parameterSets = 0;
  for (const Datagram& d : receiver.ReceiveAll(milliseconds(300))) {
    const rtptest::Bytes payload = rtptest::PayloadOf(d.bytes);
    // The low five bits of the first byte are the H.264 NAL unit type, and 7 is a sequence
    // parameter set. This counts sets sent in a packet of their own; the test for emptiness must
    // come first because of the index.
    if (!payload.empty() && (payload[0] & 0x1F) == 7) ++parameterSets;
  }
  EXPECT_EQ(parameterSets, 2) << "at the start, and at the extra request well before the source's end";
}

TEST(RtpDeviceHttp, SilencedDeviceAndForcedAnswers) {
  RtpDevice device;
  ASSERT_TRUE(device.Start());
  const std::string uid = rtptest::LogIn(device);
  device.SetStatusOverride(RtpPaths::kKeepAlive, 503);
  EXPECT_EQ(Curl(device.Url(std::string(RtpPaths::kKeepAlive) + "?UID=" + uid)).status, 503);
  // Status 0 lifts the override, as the 200 further down confirms.
  device.SetStatusOverride(RtpPaths::kKeepAlive, 0);
  device.Faults().unresponsive = true;
  // The device does not answer at all now, so curl needs a limit of its own; 28 is its exit code
  // for a timeout.
  const qmxtest::CurlResult silent = Curl(device.Url(std::string(RtpPaths::kKeepAlive) + "?UID=" + uid), "--max-time 1");
  EXPECT_EQ(silent.exit, 28) << "timed out";
  device.Faults().unresponsive = false;
  EXPECT_EQ(Curl(device.Url(std::string(RtpPaths::kKeepAlive) + "?UID=" + uid)).status, 200);
  // The forced 503, the timed-out request and the final 200 make at least three.
  EXPECT_GE(device.RequestsFor(RtpPaths::kKeepAlive).size(), 3u) << "the unanswered request is in the record";
}

TEST(RtpDeviceHttp, CameraOverTls) {
  RtpDeviceConfig config = Camera();
  config.tls = true;
  RtpDevice device(config);
  ASSERT_TRUE(device.Start());
  lumora::test::TempFolder folder("rtp-tls-");
  {
    // The inner scope closes the file, so the certificate is fully written before curl reads it.
    std::ofstream pem(folder.Child("device.pem"));
    pem << device.CertificatePem();
  }
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(device.BaseUrl().rfind("https://127.0.0.1:", 0), 0u);
  EXPECT_NE(Curl(device.Url(DevicePaths::kSettings), CameraAccount()).exit, 0) << "an unknown certificate is refused";
  // The device's certificate now serves as curl's trust anchor. Verification stays on, so the
  // certificate must also be valid for the host in the URL.
  const qmxtest::CurlResult page =
      Curl(device.Url(DevicePaths::kSettings), CameraAccount() + " --cacert '" + folder.Child("device.pem") + "'");
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.Text().find("LIVE_COMP_01CH=H264"), std::string::npos);
}

TEST(RtpDeviceHttp, ReceiverUrlsDriveTheWholeExchange) {
  RtpDevice device;
  ASSERT_TRUE(device.Start());
  const std::map<std::string, std::string> urls = device.ReceiverUrls("G726-40");
  UdpReceiver receiver;
  ASSERT_TRUE(receiver.Open(AF_INET, 0));
  const std::string uid = rtptest::LogIn(device);
  // The text begins with "&" because the two DeviceInfo URLs already contain a query. LiveStopUrl
  // has none, so the UID is added to it with "?".
  const std::string query = "&UID=" + uid + "&" + urls.at("PortParamName") + "=" + std::to_string(receiver.Port());
  EXPECT_EQ(Curl(urls.at("DeviceInfoUrl1") + query).status, 200);
  ASSERT_EQ(Curl(urls.at("DeviceInfoUrl2") + query).status, 200);
  EXPECT_EQ(device.Stream(receiver.Port()).codec, devicesim::RtpCodec::kG726_40);
  Datagram datagram;
  ASSERT_TRUE(receiver.Receive(&datagram, kPatience));
  // 160 samples of 5 bits are 800 bits, which is 100 bytes.
  EXPECT_EQ(rtptest::PayloadOf(datagram.bytes).size(), 100u) << "160 samples of 5 bits";
  // No port is given, and the session's stream ends all the same.
  EXPECT_EQ(Curl(urls.at("LiveStopUrl") + "?UID=" + uid).status, 200);
  EXPECT_TRUE(device.Stream(receiver.Port()).ended);
}

}  // namespace
