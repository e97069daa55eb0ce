// The device side against the simulated recorder and camera: the recorder's login protocol and
// the camera's parameter page, the device-information requests with the port actually bound,
// the keep-alive thread and its notices while the device goes away and comes back, a device
// that stops answering, the commands, the live stop, and secure mode over TLS. Each request is
// held against what it must be on the wire.
#include <regex>
#include <thread>

#include "devicesim/device_simulator.h"
#include "notify_window.h"
#include "receiver_fixture.h"
#include "rtp/receiver/rtp_http_client.h"
#include "scoped_temp_folder.h"

namespace rtp_receiver_test {
namespace {

using devicesim::DeviceKind;
using devicesim::DevicePaths;
using S = ILiveHTTP_Sender;

// The time parameter is the clock's seconds; everything before it must be exactly as given.
void ExpectTarget(const devicesim::RecordedRequest& request, const std::string& before, const std::string& time) {
  // The expected text holds characters such as ? and . that mean something to a regex, so each
  // gets a backslash first: "?UID=-1&" becomes "\?UID=-1&" and matches only itself. The time
  // follows as exactly ten digits, the length of a Unix time in seconds.
  const std::regex shape(std::regex_replace(before, std::regex(R"([.?*+^$()\[\]{}|\\])"), R"(\$&)") + time +
                         "=[0-9]{10}");
  // regex_match needs the whole target to fit, so a parameter missing, out of order or added after
  // the time fails the check.
  EXPECT_TRUE(std::regex_match(request.target, shape)) << request.target << "\n expected " << before << time << "=...";
}

// Runs one set of tests for the recorder and the camera build. A test calls StartDevice first,
// because the device, the receiver and the URLs exist only after it; UseSecureTransport, where
// needed, comes next and before the first request. The tests then drive the client through http_
// and read from device_ what arrived on the wire.
class HttpControl : public ReceiverTest, public ::testing::WithParamInterface<Build> {
 protected:
  void SetUp() override {
    ReceiverTest::SetUp();
    window_ = std::make_unique<lumora::test::NotifyWindow>();
  }
  void TearDown() override {
    // The base teardown comes first and the module is unloaded last, because the client was given
    // the module's handle and the device's address.
    ReceiverTest::TearDown();
    device_.reset();
    // The environment belongs to the whole process: left set, the variable would name a file of
    // this test's folder in the tests that follow.
    unsetenv("LUMORA_SECURE_TRUST_STORE");
    if (secureModule_ != nullptr) FreeLibrary(secureModule_);
  }
  bool Camera() const { return GetParam() == Build::kCamera; }
  // The two builds name the time parameter differently, so expected targets take the name from
  // here.
  const char* Time() const { return Camera() ? "page" : "TEMP"; }
  void StartDevice(devicesim::DeviceConfig config = {}) {
    // The kind always follows the build under test; whatever else the caller put into the config
    // is kept.
    config.kind = Camera() ? DeviceKind::kCamera : DeviceKind::kRecorder;
    device_ = std::make_unique<devicesim::DeviceSimulator>(config);
    ASSERT_TRUE(device_->Start());
    MakeReceiver(GetParam());
    // The port is asked for only after Start has succeeded, when the device is listening.
    ASSERT_EQ(http_->put_HttpPort(device_->Port()), S_OK);
    ASSERT_EQ(http_->put_ProxyMode(1), S_OK);
    ASSERT_EQ(http_->put_HttpTimeout(3), S_OK);
    // No retries and no pause between them, so a test that expects a failure gets it from a single
    // attempt. Tests about retrying set their own values.
    ASSERT_EQ(http_->put_RetryCount(0), S_OK);
    ASSERT_EQ(http_->put_RetryInterval(0), S_OK);
    ASSERT_EQ(http_->put_NotifyWindow(window_->Handle()), S_OK);
    // Only the recorder is given login and logout URLs; the camera works from the parameter page
    // alone.
    if (!Camera()) {
      PutText(&S::put_LoginPageUrl, device_->Url(DevicePaths::kLoginPage));
      PutText(&S::put_LoginUrl, device_->Url(DevicePaths::kLogin));
      PutText(&S::put_LogoutUrl, device_->Url(DevicePaths::kLogout));
    }
    PutText(&S::put_ParameterUrl, device_->Url(DevicePaths::kSettings));
  }
  std::string Session() { return GetText(&S::get_SessionId); }
  std::vector<devicesim::RecordedRequest> On(const char* path) { return device_->RequestsFor(path); }
  void UseSecureTransport() {
    const std::string trust = folder_.Child("device.pem");
    // The device's own certificate becomes the trust store, so the TLS connection can be verified
    // without a public authority.
    ASSERT_TRUE(device_->WriteCertificatePem(trust));
    // Set before the module is loaded, so that the path is in place whenever the module reads it.
    setenv("LUMORA_SECURE_TRUST_STORE", trust.c_str(), 1);
    // The fixture owns this reference and gives it back in TearDown.
    secureModule_ = LoadLibraryA(LUMORA_SECURE_MODULE_PATH);
    ASSERT_NE(secureModule_, nullptr);
    ASSERT_EQ(http_->put_SecureHandle(secureModule_), S_OK);
    ASSERT_EQ(http_->put_SecureHandle(secureModule_), S_OK);  // the same handle again: nothing happens
    ASSERT_EQ(http_->put_SecureMode(1), S_OK);
  }

  lumora::test::TempFolder folder_{"lumora-rtp-http-"};
  std::unique_ptr<lumora::test::NotifyWindow> window_;
  std::unique_ptr<devicesim::DeviceSimulator> device_;
  HMODULE secureModule_ = nullptr;
};

// What only the recorder build does: its login steps and the channel's codec check.
class RecorderHttpControl : public HttpControl {};

TEST_P(HttpControl, LogsInAndReadsTheParameterPage) {
  StartDevice();
  ASSERT_EQ(http_->Login(), S_OK);
  // The text is a marker: it shows afterwards whether GetParameter wrote to the buffer.
  char model[256] = "unchanged";
  ASSERT_EQ(http_->GetParameter(const_cast<char*>("MODEL"), model), S_OK);
  EXPECT_STREQ(model, "KO-R1600");
  char missing[256] = "unchanged";
  // An unknown name is no error: the call answers S_OK and leaves the caller's buffer as it was,
  // so a host has to fill in its default beforehand.
  ASSERT_EQ(http_->GetParameter(const_cast<char*>("NO_SUCH_NAME"), missing), S_OK);
  EXPECT_STREQ(missing, "unchanged");
  const auto parameters = On(DevicePaths::kSettings);
  // One request for three calls: Login fetched the page, and both GetParameter calls were answered
  // from the stored copy.
  ASSERT_EQ(parameters.size(), 1u);
  if (Camera()) {
    // No login: the camera's session parameter stands at -1 and Basic credentials go along.
    EXPECT_TRUE(On(DevicePaths::kLoginPage).empty());
    ExpectTarget(parameters[0], std::string(DevicePaths::kSettings) + "?UID=-1&", Time());
    EXPECT_EQ(parameters[0].Header("Authorization"), "Basic YWRtaW46ODA3MDY=");  // admin:80706
    // The -1 exists only on the wire; the host reads an empty session.
    EXPECT_EQ(Session(), "");
    return;
  }
  const auto page = On(DevicePaths::kLoginPage);
  ASSERT_EQ(page.size(), 1u);
  // No session exists yet at this step, so the recorder's request carries -1 too.
  ExpectTarget(page[0], std::string(DevicePaths::kLoginPage) + "?UID=-1&", Time());
  // The key comes from the login page and must return as KEY in the login request below.
  EXPECT_EQ(GetText(&S::get_LoginKey), "7d1f3a9c");
  const auto login = On(DevicePaths::kLogin);
  ASSERT_EQ(login.size(), 1u);
  // User and password each travel as 64 lower-case hex digits, never as the plain text.
  EXPECT_TRUE(std::regex_match(login[0].target, std::regex(std::string(DevicePaths::kLogin) +
                                                           R"(\?USER=[0-9a-f]{64}&PASS=[0-9a-f]{64}&KEY=7d1f3a9c&TEMP=[0-9]{10})")))
      << login[0].target;
  EXPECT_EQ(login[0].Header("Authorization"), "") << "the recorder's credentials travel only scrambled";
  ASSERT_EQ(device_->Sessions().size(), 1u);
  EXPECT_EQ(Session(), device_->Sessions()[0]);
  // The parameter page is fetched after the login, so it already carries the new session instead
  // of -1.
  ExpectTarget(parameters[0], std::string(DevicePaths::kSettings) + "?UID=" + Session() + "&", Time());
}

TEST_P(RecorderHttpControl, TheRecordersLoginOutcomes) {
  devicesim::DeviceConfig config;
  // The device hands out the session with the login page, which makes the separate login request
  // needless.
  config.sessionOnLoginPage = true;
  StartDevice(config);
  // A login page that opens the session itself: no second step.
  ASSERT_EQ(http_->Login(), S_OK);
  EXPECT_TRUE(On(DevicePaths::kLogin).empty());
  EXPECT_FALSE(Session().empty());
  // A session the host set skips both login steps.
  device_->ClearRequests();
  ASSERT_EQ(http_->Login(), S_OK);
  EXPECT_TRUE(On(DevicePaths::kLoginPage).empty());
  // The list was cleared before this Login, so the one request is its own: the parameter page is
  // read again even when the login steps are skipped.
  EXPECT_EQ(On(DevicePaths::kSettings).size(), 1u);
  // Logout ends it on the device and forgets it here.
  const std::string session = Session();
  // The session was copied first because Logout clears it, and the expected target still needs it.
  ASSERT_EQ(http_->Logout(), S_OK);
  ExpectTarget(On(DevicePaths::kLogout).at(0), std::string(DevicePaths::kLogout) + "?UID=" + session + "&", Time());
  EXPECT_EQ(Session(), "");
}

TEST_P(RecorderHttpControl, AWrongPasswordGivesSFalseAndAFailedParameterPageEFail) {
  StartDevice();
  PutText(&S::put_Password, "wrong");
  // A refused login is S_FALSE, while a parameter page that cannot be read is E_FAIL, so the host
  // can tell the two apart.
  EXPECT_EQ(http_->Login(), S_FALSE);
  EXPECT_EQ(Session(), "");
  // With the right password back, the status 500 is the only thing left that can fail the next
  // Login.
  PutText(&S::put_Password, "80706");
  device_->SetStatusOverride(DevicePaths::kSettings, 500);
  EXPECT_EQ(http_->Login(), E_FAIL);
  // GetParameter that must fetch the page reports that it could not.
  ASSERT_EQ(http_->ParseParameters(nullptr, 0), S_OK);
  char value[256] = "unchanged";
  // The empty parse above dropped the stored page, so this call has to go to the device, where the
  // 500 still stands.
  EXPECT_EQ(http_->GetParameter(const_cast<char*>("MODEL"), value), E_FAIL);
  EXPECT_STREQ(value, "unchanged");
  device_->Stop();
  EXPECT_EQ(http_->Logout(), E_FAIL);
}

TEST_P(HttpControl, DeviceInformationCarriesThePortActuallyBound) {
  devicesim::DeviceConfig config;
  config.channelCodec = "MPEG";  // the receiver's stream codec: no change to announce
  StartDevice(config);
  ASSERT_EQ(http_->Login(), S_OK);
  PutText(&S::put_DeviceInfoUrl1, device_->Url(std::string(DevicePaths::kLiveStart) + "?CAM=1"));
  PutText(&S::put_DeviceInfoUrl2, device_->Url(std::string(DevicePaths::kLiveStart) + "?CAM=1&MODE=RTP"));
  const LONG port = FreePortPair();
  // Holds the port the receiver is about to ask for, which forces it to the next pair: with 40000
  // taken it binds 40002. The requests below must name that port and not the one that was set.
  UdpPeer squatter(AF_INET, static_cast<WORD>(port), "0.0.0.0");
  ASSERT_EQ(receiver_->put_Multicast(0), S_OK);
  ASSERT_EQ(receiver_->put_Port(port), S_OK);
  ASSERT_EQ(receiver_->StartReceive(), S_OK);
  ASSERT_EQ(Port(), port + 2);
  ASSERT_EQ(http_->GetDeviceInfo(), S_OK);
  const auto requests = On(DevicePaths::kLiveStart);
  ASSERT_EQ(requests.size(), 2u);
  // The camera has no session after Login, and an empty session goes out as -1.
  const std::string session = Camera() ? "-1" : Session();
  const std::string portParameter = std::string(Camera() ? "my_port" : "PORT") + "=" + std::to_string(port + 2);
  // Both URLs already have a query, so the parameters are joined with "&", in the order session,
  // port, time.
  ExpectTarget(requests[0], std::string(DevicePaths::kLiveStart) + "?CAM=1&UID=" + session + "&" + portParameter + "&",
               Time());
  ExpectTarget(requests[1],
               std::string(DevicePaths::kLiveStart) + "?CAM=1&MODE=RTP&UID=" + session + "&" + portParameter + "&", Time());
  EXPECT_EQ(receiver_->StopReceive(), S_OK);
}

TEST_P(RecorderHttpControl, ARecordersChannelOfAnotherCodecIsAnnouncedAndNotAsked) {
  devicesim::DeviceConfig config;
  config.channelCodec = "H264";
  config.model = "PX-N1600";
  StartDevice(config);
  ASSERT_EQ(http_->Login(), S_OK);
  PutText(&S::put_DeviceInfoUrl2, device_->Url(std::string(DevicePaths::kLiveStart) + "?CAM=1&MODE=RTP"));
  // The host hears that the device was not asked: S_FALSE, and the codec change by message.
  EXPECT_EQ(http_->GetDeviceInfo(), S_FALSE);
  EXPECT_TRUE(On(DevicePaths::kLiveStart).empty());
  // The notice comes as a window message, so the test waits for it rather than looking once.
  EXPECT_TRUE(window_->WaitFor(WM_RTPRECEIVER_CODEC, kRtpReceiverCodecChanged, 5000));
  LONG codec = 0;
  ASSERT_EQ(receiver_->get_StreamCodec(&codec), S_OK);
  // The receiver has taken over the channel's codec itself, which is why the next GetDeviceInfo
  // finds no difference and asks the device.
  EXPECT_EQ(codec, kRtpCodecH264KoPx);
  // Told once: the same codec again is no change, and the requests go out.
  EXPECT_EQ(http_->GetDeviceInfo(), S_OK);
  // One request, because only the second device-information URL is set in this test.
  EXPECT_EQ(On(DevicePaths::kLiveStart).size(), 1u);
  EXPECT_EQ(window_->Count(WM_RTPRECEIVER_CODEC, kRtpReceiverCodecChanged), 1);
  // Without "CAM=" the codec cannot be told; a channel that ends the query is the channel.
  PutText(&S::put_DeviceInfoUrl2, device_->Url(DevicePaths::kLiveStart));
  // S_FALSE again, although the codec already matches: without a channel there is nothing to
  // compare.
  EXPECT_EQ(http_->GetDeviceInfo(), S_FALSE);
  PutText(&S::put_DeviceInfoUrl2, device_->Url(std::string(DevicePaths::kLiveStart) + "?CAM=1"));
  EXPECT_EQ(http_->GetDeviceInfo(), S_OK);
}

TEST_P(HttpControl, KeepAliveTellsTheHostWhenTheDeviceGoesAndComesBack) {
  StartDevice();
  ASSERT_EQ(http_->Login(), S_OK);
  EXPECT_EQ(http_->put_HttpSender(1), S_OK);
  // Starts at 1 so that a call that wrote nothing could not pass for "not active".
  LONG active = 1;
  ASSERT_EQ(http_->get_HttpActive(&active), S_OK);
  EXPECT_EQ(active, 0) << "no keep-alive request: no thread";
  PutText(&S::put_KeepAlivePath, device_->Url(DevicePaths::kAlive));
  ASSERT_EQ(http_->put_KeepAliveInterval(1), S_OK);
  // The retry settings must be in place before the thread starts; once it runs they are refused,
  // as checked below.
  ASSERT_EQ(http_->put_RetryCount(1), S_OK);
  ASSERT_EQ(http_->put_RetryInterval(1), S_OK);
  ASSERT_EQ(http_->put_HttpSender(1), S_OK);
  ASSERT_EQ(http_->get_HttpActive(&active), S_OK);
  EXPECT_EQ(active, 1);
  // While it runs the connection settings stay; the interval is taken for the next start.
  EXPECT_EQ(http_->put_HttpPort(81), E_FAIL);
  EXPECT_EQ(http_->put_ProxyAddress(const_cast<char*>("proxy")), E_FAIL);
  EXPECT_EQ(http_->put_RetryCount(2), E_FAIL);
  EXPECT_EQ(http_->put_KeepAliveInterval(2), S_OK);
  // Two requests show that the thread repeats and does not just send once.
  ASSERT_TRUE(device_->WaitForRequests(DevicePaths::kAlive, 2, std::chrono::milliseconds(10000)));
  const std::string session = Camera() ? "-1" : Session();
  ExpectTarget(On(DevicePaths::kAlive)[0], std::string(DevicePaths::kAlive) + "?UID=" + session + "&", Time());
  EXPECT_EQ(window_->Count(WM_RTPRECEIVER_DEVICE, kRtpReceiverDeviceSilent), 0);

  device_->Stop();
  EXPECT_TRUE(window_->WaitFor(WM_RTPRECEIVER_DEVICE, kRtpReceiverDeviceSilent, 10000));
  // The client's port cannot be changed while the thread runs, so the device has to come back
  // where it was.
  ASSERT_TRUE(device_->Restart());
  EXPECT_TRUE(window_->WaitFor(WM_RTPRECEIVER_DEVICE, kRtpReceiverDeviceBack, 10000));
  // Leaves room for more answered keep-alives; the interval is still 1, as the 2 waits for the
  // next start. A notice for each answer would raise the count above one.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_EQ(window_->Count(WM_RTPRECEIVER_DEVICE, kRtpReceiverDeviceBack), 1) << "told once";
  ASSERT_EQ(http_->put_HttpSender(0), S_OK);
  ASSERT_EQ(http_->get_HttpActive(&active), S_OK);
  EXPECT_EQ(active, 0);
}

TEST_P(HttpControl, AThreadInARequestThatHangsIsEndedByItsAbortAndLeavesTheClientUsable) {
  StartDevice();
  PutText(&S::put_KeepAlivePath, device_->Url(DevicePaths::kAlive));
  // Far longer than the ten seconds allowed below, so a quick end cannot be the timeout's doing.
  ASSERT_EQ(http_->put_HttpTimeout(20), S_OK);
  // Set before the thread starts, so that its very first request hangs.
  device_->Faults().unresponsive = true;
  ASSERT_EQ(http_->put_HttpSender(1), S_OK);
  ASSERT_TRUE(device_->WaitForRequests(DevicePaths::kAlive, 1, std::chrono::milliseconds(10000)));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // inside the request now
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(http_->put_HttpSender(0), S_OK);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "ended by its abort, not by time";
  LONG active = 1;
  ASSERT_EQ(http_->get_HttpActive(&active), S_OK);
  EXPECT_EQ(active, 0);
  // The request lock is free and the client answers the next request.
  device_->Faults().unresponsive = false;
  // Login needs the same client, so it would hang or fail had the aborted request kept the lock.
  EXPECT_EQ(http_->Login(), S_OK);
}

TEST_P(HttpControl, CommandsOfEachBuild) {
  StartDevice();
  ASSERT_EQ(http_->Login(), S_OK);
  const std::string session = Camera() ? "-1" : Session();
  if (!Camera()) {
    // The camera's commands answer S_OK and send nothing.
    EXPECT_EQ(http_->put_Interval(0), S_OK);
    EXPECT_EQ(http_->put_BlackWhite(9), S_OK);
    EXPECT_EQ(http_->SendExtraRequest(), S_OK);
    EXPECT_EQ(http_->put_Mask(const_cast<char*>("1100")), S_OK) << "no mask request: nothing sent";
    PutText(&S::put_MaskUrl, device_->Url(DevicePaths::kMask));
    ASSERT_EQ(http_->put_Mask(const_cast<char*>("10&0=1")), S_OK);
    const auto mask = On(DevicePaths::kMask);
    ASSERT_EQ(mask.size(), 1u);
    // Host text in a query is percent-encoded: it cannot add parameters of its own.
    ExpectTarget(mask[0], std::string(DevicePaths::kMask) + "?MASK=10%260%3D1&UID=" + session + "&", Time());
    // A request that the clients could not carry is refused, not cut.
    lumora::platform::DebugOutputCapture capture;
    // The temporary string lives until the whole statement ends, so the pointer is good for the
    // call.
    EXPECT_EQ(http_->put_Mask(const_cast<char*>(std::string(250, '1').c_str())), S_FALSE);
    EXPECT_TRUE(capture.Contains("too long"));
    EXPECT_EQ(On(DevicePaths::kMask).size(), 1u);
    return;
  }
  EXPECT_EQ(http_->put_Mask(const_cast<char*>("1100")), S_OK);
  PutText(&S::put_CameraIdUrl, device_->Url(DevicePaths::kCameraId));
  PutText(&S::put_BlackWhiteUrl, device_->Url(DevicePaths::kBlackWhite));
  // This URL brings a query of its own, so the command must continue it with "&"; the two URLs
  // above have none and must get a "?".
  PutText(&S::put_IntervalUrl, device_->Url(std::string(DevicePaths::kAlive) + "?x=1"));
  EXPECT_EQ(http_->put_CameraId(const_cast<char*>("0123456789abcdefg")), E_FAIL);  // 17 characters
  EXPECT_EQ(http_->put_Interval(0), E_FAIL);
  EXPECT_EQ(http_->put_BlackWhite(5), S_FALSE);
  // The space and the "#" must arrive as %20 and %23: a bare "#" would start a fragment and cut
  // off the parameters after it.
  ASSERT_EQ(http_->put_CameraId(const_cast<char*>("gate #1")), S_OK);
  // A null id switches the display off: camid_display=0 goes out, without a camid.
  ASSERT_EQ(http_->put_CameraId(nullptr), S_OK);
  ASSERT_EQ(http_->put_Interval(3), S_OK);
  ASSERT_EQ(http_->put_BlackWhite(2), S_OK);
  const std::string port = "my_port=" + std::to_string(Port());
  const auto ids = On(DevicePaths::kCameraId);
  // Two requests for three calls: the id of 17 characters was refused before anything was sent.
  ASSERT_EQ(ids.size(), 2u);
  ExpectTarget(ids[0], std::string(DevicePaths::kCameraId) + "?camid_display=1&camid=gate%20%231&UID=-1&" + port + "&",
               Time());
  ExpectTarget(ids[1], std::string(DevicePaths::kCameraId) + "?camid_display=0&UID=-1&" + port + "&", Time());
  ExpectTarget(On(DevicePaths::kAlive).at(0), std::string(DevicePaths::kAlive) + "?x=1&interval=3&UID=-1&" + port + "&",
               Time());
  const auto bw = On(DevicePaths::kBlackWhite);
  // Only the valid value reached the device; 5 was answered with S_FALSE and sent nothing.
  ASSERT_EQ(bw.size(), 1u);
  ExpectTarget(bw[0], std::string(DevicePaths::kBlackWhite) + "?black_white=auto1&UID=-1&" + port + "&", Time());
  EXPECT_EQ(device_->CameraSettings().blackWhite, "auto1");
}

TEST_P(HttpControl, LiveStopGoesOutOnceAndTellsWhenItDidNotArrive) {
  StartDevice();
  ASSERT_EQ(http_->Login(), S_OK);
  // The camera has no session after Login and is given one here, so that its loss can be seen
  // later. The recorder just gets its own session back.
  PutText(&S::put_SessionId, Camera() ? "77" : Session());
  const std::string session = Session();
  PutText(&S::put_LiveStopUrl, device_->Url(std::string(DevicePaths::kLiveStop) + "?CAM=1"));
  ASSERT_EQ(http_->put_RetryCount(3), S_OK);
  ASSERT_EQ(http_->SendLiveStop(), S_OK);
  const auto stops = On(DevicePaths::kLiveStop);
  ASSERT_EQ(stops.size(), 1u);
  const std::string port = std::string(Camera() ? "my_port" : "PORT") + "=" + std::to_string(Port());
  ExpectTarget(stops[0], std::string(DevicePaths::kLiveStop) + "?CAM=1&UID=" + session + "&" + port + "&", Time());
  LONG retries = 0;
  ASSERT_EQ(http_->get_RetryCount(&retries), S_OK);
  EXPECT_EQ(retries, 3) << "restored after the one request";
  EXPECT_EQ(Session(), Camera() ? "" : session) << "the camera forgets its session";
  // The camera forgot its session with the first stop, so it is set again for the second attempt.
  PutText(&S::put_SessionId, session);
  device_->Stop();
  EXPECT_EQ(http_->SendLiveStop(), S_FALSE);
}

TEST_P(HttpControl, SecureModeCarriesTheSessionOverTls) {
  devicesim::DeviceConfig config;
  config.tls = true;
  StartDevice(config);
  UseSecureTransport();
  ASSERT_EQ(http_->Login(), S_OK);
  EXPECT_EQ(On(DevicePaths::kSettings).size(), 1u);
  if (!Camera()) {
    ASSERT_EQ(device_->Sessions().size(), 1u);
    EXPECT_EQ(Session(), device_->Sessions()[0]);
  } else {
    EXPECT_EQ(On(DevicePaths::kSettings)[0].Header("Authorization"), "Basic YWRtaW46ODA3MDY=");
  }
  // A 401 through the secure transport fails the request with 2007.
  device_->SetStatusOverride(DevicePaths::kSettings, 401);
  // The recorder still holds its session and skips the login steps, so in both builds the
  // parameter page is the request that meets the 401.
  EXPECT_EQ(http_->Login(), E_FAIL);
  // Login only says E_FAIL, so the cause is read from the client itself.
  EXPECT_EQ(filter_->Data().http.client->m_lastError, kHttpErrorUnauthorized);
  // Without secure mode the same device is not reached.
  ASSERT_EQ(http_->put_SecureMode(0), S_OK);
  // The override is lifted so that the next failure can come only from plain HTTP meeting a TLS
  // port.
  device_->SetStatusOverride(DevicePaths::kSettings, 0);
  EXPECT_EQ(http_->Login(), E_FAIL);
  // The client lets go of the module before TearDown unloads it.
  ASSERT_EQ(http_->put_SecureHandle(nullptr), S_OK);
}

INSTANTIATE_TEST_SUITE_P(Builds, HttpControl, ::testing::Values(Build::kRecorder, Build::kCamera), BuildName);
// A suite of its own, so that the login and codec tests are not run for the camera at all.
INSTANTIATE_TEST_SUITE_P(Builds, RecorderHttpControl, ::testing::Values(Build::kRecorder), BuildName);

}  // namespace
}  // namespace rtp_receiver_test
