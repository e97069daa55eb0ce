// The receivers end to end against the simulated RTP recorder and camera: the device's HTTP
// control (every request compared with what it must be on the wire), its stream arriving at the
// pin, the keep-alive while the device stops answering and comes back, secure mode over TLS,
// bad datagrams, the stream over IPv6 and to IPv4 and IPv6 groups with the device's reports
// read, a camera that multicasts by itself, and with the device on a host of its own, RTCP both
// ways, its second source address and our BYE.
#include <cmath>
#include <regex>
#include <thread>
#include <tuple>

#include "device_host.h"
#include "devicesim/rtp_device.h"
#include "notify_window.h"
#include "receiver_fixture.h"
#include "rtp/session/rtp_header.h"
#include "scoped_temp_folder.h"
#include "session_fixture.h"

namespace rtp_receiver_test {
namespace {

using devicesim::DeviceKind;
using devicesim::DevicePaths;
using devicesim::RtpDevice;
using devicesim::RtpDeviceConfig;
using devicesim::RtpPaths;
using S = ILiveHTTP_Sender;
using std::chrono::milliseconds;

// The time parameter is the clock's seconds; everything before it must be exactly as given.
void ExpectTarget(const std::vector<devicesim::RecordedRequest>& requests, size_t index, const std::string& before,
                  const std::string& time) {
  ASSERT_GT(requests.size(), index) << before;
  const std::string& target = requests[index].target;
  const std::regex shape(std::regex_replace(before, std::regex(R"([.?*+^$()\[\]{}|\\])"), R"(\$&)") + time + "=[0-9]{10}");
  EXPECT_TRUE(std::regex_match(target, shape)) << target << "\n expected " << before << time << "=...";
}

// Every packet at the pin is a valid RTP packet of the device's stream, each following the one
// before.
void ExpectTheStreamInOrder(const std::vector<Bytes>& packets, uint32_t ssrc) {
  WORD expected = 0;
  for (size_t i = 0; i < packets.size(); ++i) {
    RtpHeaderView header{};
    ASSERT_EQ(CheckRtpHeader(packets[i].data(), packets[i].size(), &header), RtpHeaderCheck::kOk);
    EXPECT_EQ(header.ssrc, ssrc);
    if (i > 0) {
      EXPECT_EQ(header.sequence, expected) << i;
    }
    expected = static_cast<WORD>(header.sequence + 1);
  }
}

// The receiver's settings for the device, as the device names them.
void Configure(ILiveHTTP_Sender* http, const std::map<std::string, std::string>& urls) {
  static const std::pair<const char*, HRESULT (STDMETHODCALLTYPE S::*)(char*)> kTexts[] = {
      {"DeviceAddress", &S::put_DeviceAddress}, {"PortParamName", &S::put_PortParamName},
      {"UserName", &S::put_UserName},           {"Password", &S::put_Password},
      {"LoginPageUrl", &S::put_LoginPageUrl},   {"LoginUrl", &S::put_LoginUrl},
      {"ParameterUrl", &S::put_ParameterUrl},   {"DeviceInfoUrl1", &S::put_DeviceInfoUrl1},
      {"DeviceInfoUrl2", &S::put_DeviceInfoUrl2}, {"LiveStopUrl", &S::put_LiveStopUrl},
      {"KeepAlivePath", &S::put_KeepAlivePath}, {"LogoutUrl", &S::put_LogoutUrl},
      {"MaskUrl", &S::put_MaskUrl},             {"ExtraUrl", &S::put_ExtraUrl},
      {"IntervalUrl", &S::put_IntervalUrl},     {"CameraIdUrl", &S::put_CameraIdUrl},
      {"BlackWhiteUrl", &S::put_BlackWhiteUrl},
  };
  for (const auto& [name, put] : kTexts) {
    auto it = urls.find(name);
    if (it == urls.end() || it->second.empty()) continue;
    std::string value = it->second;
    ASSERT_EQ((http->*put)(value.data()), S_OK) << name;
  }
  ASSERT_EQ(http->put_HttpPort(std::stoi(urls.at("HttpPort"))), S_OK);
  ASSERT_EQ(http->put_ProxyMode(1), S_OK);
  ASSERT_EQ(http->put_HttpTimeout(3), S_OK);
  ASSERT_EQ(http->put_RetryCount(0), S_OK);
  ASSERT_EQ(http->put_RetryInterval(1), S_OK);
}

class DeviceSession : public ReceiverTest, public ::testing::WithParamInterface<Build> {
 protected:
  void SetUp() override {
    ReceiverTest::SetUp();
    window_ = std::make_unique<lumora::test::NotifyWindow>();
  }
  void TearDown() override {
    ReceiverTest::TearDown();
    device_.reset();
    unsetenv("LUMORA_SECURE_TRUST_STORE");
    if (secureModule_ != nullptr) FreeLibrary(secureModule_);
  }
  bool Camera() const { return GetParam() == Build::kCamera; }
  const char* Time() const { return Camera() ? "page" : "TEMP"; }
  void StartDevice(RtpDeviceConfig config = {}) {
    config.kind = Camera() ? DeviceKind::kCamera : DeviceKind::kRecorder;
    device_ = std::make_unique<RtpDevice>(config);
    std::string error;
    ASSERT_TRUE(device_->Start(&error)) << error;
    MakeReceiver(GetParam());
    BuildGraph();
    Run();
    Configure(http_, device_->ReceiverUrls());
    ASSERT_EQ(http_->put_NotifyWindow(window_->Handle()), S_OK);
    // The recorder asks the channel's codec first: the host's stream codec is the channel's.
    LONG codec = kRtpCodecH264KoPx;
    ASSERT_EQ(receiver_->put_StreamCodec(&codec), S_OK);
  }
  // Logs in, receives on a free port and tells the device where to send.
  void StartLive() {
    ASSERT_EQ(http_->Login(), S_OK);
    port_ = FreePortPair();
    ASSERT_EQ(receiver_->put_Multicast(0), S_OK);
    ASSERT_EQ(receiver_->put_Port(port_), S_OK);
    ASSERT_EQ(receiver_->StartReceive(), S_OK);
    ASSERT_EQ(http_->GetDeviceInfo(), S_OK);
  }
  std::string Session() {
    if (Camera()) return "-1";
    char text[256] = {};
    http_->get_SessionId(text);
    return text;
  }
  std::string PortParameter() const { return std::string(Camera() ? "my_port" : "PORT") + "=" + std::to_string(port_); }
  void UseSecureTransport() {
    const std::string trust = folder_.Child("device.pem");
    FILE* file = std::fopen(trust.c_str(), "w");
    ASSERT_NE(file, nullptr);
    const std::string pem = device_->CertificatePem();
    std::fwrite(pem.data(), 1, pem.size(), file);
    std::fclose(file);
    setenv("LUMORA_SECURE_TRUST_STORE", trust.c_str(), 1);
    secureModule_ = LoadLibraryA(LUMORA_SECURE_MODULE_PATH);
    ASSERT_NE(secureModule_, nullptr);
    ASSERT_EQ(http_->put_SecureHandle(secureModule_), S_OK);
    ASSERT_EQ(http_->put_SecureMode(1), S_OK);
  }

  lumora::test::TempFolder folder_{"lumora-rtp-device-"};
  std::unique_ptr<lumora::test::NotifyWindow> window_;
  std::unique_ptr<RtpDevice> device_;
  HMODULE secureModule_ = nullptr;
  LONG port_ = 0;
};

TEST_P(DeviceSession, ControlsTheDeviceAndReceivesItsStream) {
  StartDevice();
  StartLive();
  ASSERT_TRUE(WaitUntil([&] { return Delivered().size() >= 100; })) << Delivered().size();
  const std::string session = Session();
  if (!Camera()) {
    ExpectTarget(device_->RequestsFor(DevicePaths::kLoginPage), 0, std::string(DevicePaths::kLoginPage) + "?UID=-1&",
                 Time());
    const auto login = device_->RequestsFor(DevicePaths::kLogin);
    ASSERT_EQ(login.size(), 1u);
    EXPECT_TRUE(std::regex_match(login[0].target, std::regex(std::string(DevicePaths::kLogin) +
                                                             R"(\?USER=[0-9a-f]{64}&PASS=[0-9a-f]{64}&KEY=7d1f3a9c&TEMP=[0-9]{10})")))
        << login[0].target;
  }
  ExpectTarget(device_->RequestsFor(DevicePaths::kSettings), 0, std::string(DevicePaths::kSettings) + "?UID=" + session + "&",
               Time());
  const std::string channel = Camera() ? "?" : "?CAM=1&";
  ExpectTarget(device_->RequestsFor(RtpPaths::kSetup), 0,
               std::string(RtpPaths::kSetup) + channel + "UID=" + session + "&" + PortParameter() + "&", Time());
  ExpectTarget(device_->RequestsFor(RtpPaths::kStart), 0,
               std::string(RtpPaths::kStart) + channel + "UID=" + session + "&" + PortParameter() + "&", Time());
  if (Camera()) {
    EXPECT_EQ(device_->RequestsFor(RtpPaths::kStart)[0].Header("Authorization"), "Basic YWRtaW46ODA3MDY=");
  }

  // What arrived is the device's stream, in order.
  const devicesim::RtpStreamInfo stream = device_->Stream(port_);
  ASSERT_TRUE(stream.running);
  ExpectTheStreamInOrder(Delivered(), stream.ssrc);

  // Keep-alive: the session parameter only.
  ASSERT_EQ(http_->put_KeepAliveInterval(1), S_OK);
  ASSERT_EQ(http_->put_HttpSender(1), S_OK);
  ASSERT_TRUE(device_->WaitForRequests(RtpPaths::kKeepAlive, 2, milliseconds(10000)));
  ExpectTarget(device_->RequestsFor(RtpPaths::kKeepAlive), 0, std::string(RtpPaths::kKeepAlive) + "?UID=" + session + "&",
               Time());
  ASSERT_EQ(http_->put_HttpSender(0), S_OK);

  // The live stop ends the stream.
  if (Camera()) {
    std::string id = "5";
    ASSERT_EQ(http_->put_SessionId(id.data()), S_OK);
  }
  const std::string stopSession = Camera() ? "5" : session;
  ASSERT_EQ(http_->SendLiveStop(), S_OK);
  ExpectTarget(device_->RequestsFor(RtpPaths::kStop), 0,
               std::string(RtpPaths::kStop) + "?UID=" + stopSession + "&" + PortParameter() + "&", Time());
  if (!Camera()) {
    EXPECT_TRUE(device_->WaitForStream(port_, [](const devicesim::RtpStreamInfo& s) { return s.ended; }, milliseconds(5000)));
    ASSERT_EQ(http_->Logout(), S_OK);
    EXPECT_TRUE(device_->Sessions().empty());
  }
  EXPECT_EQ(receiver_->StopReceive(), S_OK);
}

TEST_P(DeviceSession, KeepAliveHearsTheDeviceGoAndComeBack) {
  StartDevice();
  ASSERT_EQ(http_->Login(), S_OK);
  ASSERT_EQ(http_->put_KeepAliveInterval(1), S_OK);
  ASSERT_EQ(http_->put_HttpTimeout(1), S_OK);
  ASSERT_EQ(http_->put_HttpSender(1), S_OK);
  ASSERT_TRUE(device_->WaitForRequests(RtpPaths::kKeepAlive, 1, milliseconds(10000)));
  device_->Faults().unresponsive = true;
  EXPECT_TRUE(window_->WaitFor(WM_RTPRECEIVER_DEVICE, kRtpReceiverDeviceSilent, 15000));
  device_->Faults().unresponsive = false;
  EXPECT_TRUE(window_->WaitFor(WM_RTPRECEIVER_DEVICE, kRtpReceiverDeviceBack, 15000));
  ASSERT_EQ(http_->put_HttpSender(0), S_OK);
  EXPECT_EQ(window_->Count(WM_RTPRECEIVER_DEVICE, kRtpReceiverDeviceBack), 1);
}

TEST_P(DeviceSession, SecureModeControlsTheDeviceOverTls) {
  RtpDeviceConfig config;
  config.tls = true;
  StartDevice(config);
  UseSecureTransport();
  StartLive();
  EXPECT_TRUE(WaitUntil([&] { return Delivered().size() >= 20; }));
  EXPECT_EQ(device_->RequestsFor(RtpPaths::kStart).size(), 1u);
  EXPECT_EQ(receiver_->StopReceive(), S_OK);
}

TEST_P(DeviceSession, BadDatagramsAmongTheStreamNeverStopReception) {
  StartDevice();
  std::atomic<int> good{0};
  device_->SetDatagramHook([&](const devicesim::RtpSentDatagram& datagram) {
    if (!datagram.rtcp && !datagram.bad && !datagram.dropped) ++good;
  });
  device_->Faults().badDatagramEvery = 2;
  StartLive();
  ASSERT_TRUE(WaitUntil([&] { return filter_->Data().droppedDatagrams.load() >= 40; }, 20000));
  device_->Faults().badDatagramEvery = 0;
  const uint32_t ssrc = device_->Stream(port_).ssrc;
  ASSERT_TRUE(device_->StopStream(port_));
  // Random bytes that happen to make a valid RTP header (about one datagram in a hundred) are
  // RTP to the receiver and reach the pin: the device's packets are told by their SSRC.
  const auto ofTheDevice = [&] {
    size_t count = 0;
    for (const Bytes& packet : Delivered()) {
      RtpHeaderView header{};
      count += CheckRtpHeader(packet.data(), packet.size(), &header) == RtpHeaderCheck::kOk && header.ssrc == ssrc;
    }
    return count;
  };
  // The hook may count a packet that was on its way as the stop returned: the two counts meet
  // once it has been counted, and only when nothing was lost or taken twice.
  EXPECT_TRUE(WaitUntil([&] { return ofTheDevice() == static_cast<size_t>(good.load()); }))
      << ofTheDevice() << " of the device delivered, " << good.load() << " good packets sent";
  for (const Bytes& packet : Delivered()) {
    RtpHeaderView header{};
    EXPECT_EQ(CheckRtpHeader(packet.data(), packet.size(), &header), RtpHeaderCheck::kOk) << "no bad datagram at the pin";
    EXPECT_FALSE(header.padding || header.csrcCount != 0);
  }
  LONG receiving = 0;
  ASSERT_EQ(receiver_->get_Receiving(&receiving), S_OK);
  EXPECT_EQ(receiving, 1);
  EXPECT_EQ(receiver_->StopReceive(), S_OK);
}

INSTANTIATE_TEST_SUITE_P(Builds, DeviceSession, ::testing::Values(Build::kRecorder, Build::kCamera), BuildName);

// ---- the device on a host of its own -------------------------------------------------------

class DeviceOnItsOwnHost : public SessionWithPartner {
 protected:
  std::string skipped_;
};

TEST_F(DeviceOnItsOwnHost, ReportsGoBothWaysOnlyToTheDeviceAndEndWithOurBye) {
  const bool inside = InsideNetworkNamespace(&skipped_);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  if (!inside) return;
  rtptest::DeviceHost host;
  std::string why;
  ASSERT_TRUE(host.Make(&why)) << why;
  RtpDeviceConfig config;
  config.kind = DeviceKind::kRecorder;
  config.host = rtptest::kDeviceAddress;
  config.networkNamespace = host.Path();
  config.rtcpIntervalMs = 1000;
  config.secondSourceAddress = rtptest::kDeviceSecondAddress;
  RtpDevice device(config);
  ASSERT_TRUE(device.Start(&why)) << why;
  Configure(http_, device.ReceiverUrls());
  LONG codec = kRtpCodecH264KoPx;
  ASSERT_EQ(receiver_->put_StreamCodec(&codec), S_OK);
  ASSERT_EQ(http_->Login(), S_OK);
  constexpr LONG kPort = 46400;
  StartSession(kPort);
  ASSERT_EQ(http_->GetDeviceInfo(), S_OK);
  const DWORD local = LocalSsrc();
  DWORD ssrc = 0;
  ASSERT_TRUE(WaitUntil([&] {
    const auto senders = Senders();
    ssrc = senders.empty() ? 0 : senders.front();
    RtpSenderInfoWords report{};
    return ssrc != 0 && receiver_->GetSourceInfo(ssrc, &report) == S_OK && report.packetCount > 0;
  }, 20000));
  // Our reports reach the device: its stream reported without loss, our CNAME, a round trip.
  auto ours = [&] {
    std::vector<devicesim::ReceivedRtcp> found;
    for (const auto& report : device.ReceivedReports()) {
      if (report.valid && report.senderSsrc == local) found.push_back(report);
    }
    return found;
  };
  ASSERT_TRUE(WaitUntil([&] {
    for (const auto& report : ours()) {
      if (!report.blocks.empty() && report.roundTripSeconds >= 0) return true;
    }
    return false;
  }, 20000)) << device.ReceivedReports().size();
  for (const auto& report : ours()) {
    EXPECT_EQ(report.from, rtptest::kTestSideAddress);
    EXPECT_EQ(report.to, rtptest::kDeviceAddress);
    EXPECT_EQ(report.cname, "receiver@lumora");
    for (const auto& block : report.blocks) {
      EXPECT_EQ(block.ssrc, ssrc);
      EXPECT_EQ(block.cumulativeLost, 0);
      EXPECT_EQ(block.fractionLost, 0);
    }
    if (report.roundTripSeconds >= 0) {
      // Our delay since the report is counted in whole milliseconds of the multimedia timer:
      // on a link this fast it may come out a little over the true delay, and the round trip
      // a little below zero (the device counts it modulo 2^16 s).
      const double roundTrip = std::fmod(report.roundTripSeconds + 1.0, 65536.0) - 1.0;
      EXPECT_LT(std::fabs(roundTrip), 0.1) << report.roundTripSeconds;
    }
  }
  // The stream now leaves from another address of the device's host: the reports stay with the
  // device's address.
  device.ClearReports();
  device.Faults().secondSourceEvery = 1;
  ASSERT_TRUE(device.WaitForReports(2, milliseconds(20000)));
  for (const auto& report : ours()) EXPECT_EQ(report.to, rtptest::kDeviceAddress);
  device.Faults().secondSourceEvery = 0;
  // The end: our BYE with the host's reason.
  device.ClearReports();
  EndSession();
  ASSERT_TRUE(WaitUntil([&] {
    for (const auto& report : ours()) {
      if (report.bye) return true;
    }
    return false;
  }, 10000));
  for (const auto& report : ours()) {
    if (report.bye) {
      EXPECT_EQ(report.byeReason, "test over");
    }
  }
  EXPECT_GT(Delivered().size(), 50u);
}

// ---- the other routes: IPv6 unicast, IPv4 and IPv6 groups ---------------------------------

struct RouteCase {
  const char* name;
  const char* deviceHost;  // where the device's HTTP listens, and so where a unicast stream comes from
  const char* group;       // nullptr: unicast to the address the request came from
  BOOL ipv6;
};

class DeviceRoutes : public SessionWithPartner, public ::testing::WithParamInterface<std::tuple<Build, RouteCase>> {
 protected:
  Build ReceiverBuild() const override { return std::get<0>(GetParam()); }
};

// The receiver asks the device of its build for its stream over the route and takes every
// packet in order, and the device's sender reports over the same route put it in our sender
// list.
TEST_P(DeviceRoutes, TheStreamAndTheDevicesReportsArrive) {
  std::string skipped;
  const bool inside = InsideNetworkNamespace(&skipped);
  if (!skipped.empty()) GTEST_SKIP() << skipped;
  if (!inside) return;  // the namespace carries the groups' routes
  const RouteCase& c = std::get<1>(GetParam());
  RtpDeviceConfig config;
  config.kind = ReceiverBuild() == Build::kCamera ? DeviceKind::kCamera : DeviceKind::kRecorder;
  config.host = c.deviceHost;
  config.rtcpIntervalMs = 500;
  RtpDevice device(config);
  std::string why;
  ASSERT_TRUE(device.Start(&why)) << why;
  Configure(http_, device.ReceiverUrls("", c.group != nullptr ? c.group : ""));
  LONG codec = kRtpCodecH264KoPx;
  ASSERT_EQ(receiver_->put_StreamCodec(&codec), S_OK);
  ASSERT_EQ(http_->Login(), S_OK);
  const LONG port = FreePortPair();
  StartSession(port, c.group, c.ipv6);
  ASSERT_EQ(http_->GetDeviceInfo(), S_OK);
  const devicesim::RtpStreamInfo stream = device.Stream(port);
  ASSERT_TRUE(stream.running);
  EXPECT_EQ(stream.multicast, c.group != nullptr);
  EXPECT_EQ(stream.destination, c.group != nullptr ? c.group : c.deviceHost);
  DWORD ssrc = 0;
  ASSERT_TRUE(WaitUntil([&] {
    const auto senders = Senders();
    ssrc = senders.empty() ? 0 : senders.front();
    RtpSenderInfoWords report{};
    return Delivered().size() >= 60 && ssrc != 0 && receiver_->GetSourceInfo(ssrc, &report) == S_OK &&
           report.packetCount > 0;
  }, 20000)) << Delivered().size() << " packets, sender " << ssrc;
  EXPECT_EQ(ssrc, stream.ssrc);
  ExpectTheStreamInOrder(Delivered(), stream.ssrc);
  EndSession();
}

INSTANTIATE_TEST_SUITE_P(Routes, DeviceRoutes,
                         ::testing::Combine(::testing::Values(Build::kRecorder, Build::kCamera),
                                            ::testing::Values(RouteCase{"UnicastIpv6", "::1", nullptr, TRUE},
                                                              RouteCase{"MulticastIpv4", "127.0.0.1", "239.255.30.1", FALSE},
                                                              RouteCase{"MulticastIpv6", "::1", "ff15::30:1", TRUE})),
                         [](const ::testing::TestParamInfo<std::tuple<Build, RouteCase>>& info) {
                           return std::string(std::get<0>(info.param) == Build::kCamera ? "Camera" : "Recorder") +
                                  std::get<1>(info.param).name;
                         });

// A camera that multicasts by itself (device-multicast delivery): the camera's receiver takes
// the group and port from the camera's parameter page, joins the group and takes the stream.
class MulticastingCamera : public ReceiverTest {};

TEST_F(MulticastingCamera, TheGroupAndPortComeFromTheCameraAndItsStreamArrives) {
  std::string skipped;
  const bool inside = InsideNetworkNamespace(&skipped);
  if (!skipped.empty()) GTEST_SKIP() << skipped;
  if (!inside) return;
  constexpr LONG kPort = 46500;
  RtpDeviceConfig config;
  config.kind = DeviceKind::kCamera;
  config.autoMulticastGroup = "239.255.31.7";
  config.autoMulticastPort = kPort;
  config.settings = {{"sDelivery", "multi"}, {"iMultiAdd1", "239"}, {"iMultiAdd2", "255"}, {"iMultiAdd3", "31"},
                     {"iMultiAdd4", "7"},    {"iMultiPort", std::to_string(kPort)}};
  RtpDevice device(config);
  std::string why;
  ASSERT_TRUE(device.Start(&why)) << why;
  MakeReceiver(Build::kCamera);
  BuildGraph();
  Run();
  Configure(http_, device.ReceiverUrls());
  ASSERT_EQ(http_->Login(), S_OK);
  ASSERT_EQ(receiver_->put_Multicast(0), S_OK);
  ASSERT_EQ(receiver_->put_DeliveryMode(1), S_OK);
  ASSERT_EQ(receiver_->StartReceive(), S_OK);
  EXPECT_EQ(Multicast(), 1);
  EXPECT_EQ(MulticastAddress(), "239.255.31.7");
  EXPECT_EQ(Port(), kPort);
  ASSERT_TRUE(WaitUntil([&] { return Delivered().size() >= 60; }, 20000)) << Delivered().size();
  ASSERT_EQ(device.Streams().size(), 1u);
  ExpectTheStreamInOrder(Delivered(), device.Streams()[0].ssrc);
  EXPECT_EQ(receiver_->StopReceive(), S_OK);
}

}  // namespace
}  // namespace rtp_receiver_test
