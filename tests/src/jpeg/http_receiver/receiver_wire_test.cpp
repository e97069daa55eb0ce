// The requests of the login, session and live protocol as the simulated devices received
// them: parameter order, separators, the cache-defeating parameter last, and who sends an
// Authorization header.
#include <ctime>
#include <regex>

#include "devicesim/device_simulator.h"
#include "live_fixture.h"

using namespace jpeg_live_test;
using devicesim::DeviceKind;
using devicesim::DevicePaths;
using devicesim::RecordedRequest;

namespace {

// Logs in and runs live view against a simulated recorder or camera, then compares the requests
// the device recorded with exact targets. Device fills the common configuration, Start adds the
// login key and sets up the device before the receiver, and Only picks the single request made to
// a path. The cache parameter is stripped before comparing, TEMP for a recorder and page for a
// camera. Values decided at run time are read back from the device, as the session is, or matched
// by pattern, as the time is.
devicesim::DeviceConfig Device(DeviceKind kind) {
  devicesim::DeviceConfig config;
  config.kind = kind;
  config.fps = 20;
  config.width = 160;
  config.height = 120;
  config.distinctPictures = 2;
  return config;
}

// More or fewer than one request is reported as a failure, but the test goes on. An empty list
// yields a default request, since front() on it would be undefined.
RecordedRequest Only(const std::vector<RecordedRequest>& requests) {
  EXPECT_EQ(requests.size(), 1u);
  return requests.empty() ? RecordedRequest{} : requests.front();
}

class Wire : public LiveTest {
 protected:
  void Start(DeviceKind kind, const std::string& key = "7d1f3a9c") {
    devicesim::DeviceConfig config = Device(kind);
    config.loginKey = key;
    StartDevice(config);
    MakeReceiver(kind);
    Configure();
  }
};

}  // namespace

TEST_F(Wire, RecorderLoginSendsTheSessionAndScrambledCredentialsInOrder) {
  Start(DeviceKind::kRecorder);
  ASSERT_EQ(sender_->Login(), S_OK);
  EXPECT_EQ(WithoutCacheParameter(Only(device_->RequestsFor(DevicePaths::kLoginPage)), "TEMP"),
            std::string(DevicePaths::kLoginPage) + "?UID=-1");
  // Start's default key is repeated here: both places must change together, or the expected values
  // no longer match what the receiver sends.
  const std::string user = devicesim::ScrambleForDevice("ADMIN", "7d1f3a9c");
  const std::string password = devicesim::ScrambleForDevice("80706", "7d1f3a9c");
  const RecordedRequest login = Only(device_->RequestsFor(DevicePaths::kLogin));
  EXPECT_EQ(WithoutCacheParameter(login, "TEMP"),
            std::string(DevicePaths::kLogin) + "?USER=" + user + "&PASS=" + password + "&KEY=7d1f3a9c");
  // The device assigns the session during Login, so it can be read only afterwards; at(0) throws
  // if there is none.
  const std::string session = device_->Sessions().at(0);
  EXPECT_EQ(WithoutCacheParameter(Only(device_->RequestsFor(DevicePaths::kSettings)), "TEMP"),
            std::string(DevicePaths::kSettings) + "?UID=" + session);
  // Command requests carry the credentials only in the scrambled parameters.
  for (const RecordedRequest& request : device_->Requests()) EXPECT_EQ(request.Header("Authorization"), "") << request.target;
  EXPECT_EQ(login.Header("User-Agent"), "Vanta Lumora");
}

TEST_F(Wire, LoginKeyWithQueryCharactersRoundTrips) {
  const std::string key = "k&e=y+1 %#?";
  Start(DeviceKind::kRecorder, key);
  ASSERT_EQ(sender_->Login(), S_OK);  // the device found its own key and the scrambled values
  ASSERT_EQ(device_->Sessions().size(), 1u);
  char stored[256] = {};
  ASSERT_EQ(sender_->get_LoginKey(stored), S_OK);
  EXPECT_EQ(std::string(stored), key);
  const std::string target = Only(device_->RequestsFor(DevicePaths::kLogin)).target;
  // Reserved characters are percent-encoded once, & as %26 and the space as %20. Ending the
  // pattern with &TEMP= proves that the key's value was neither cut short nor followed by
  // leftovers.
  EXPECT_NE(target.find("&KEY=k%26e%3Dy%2B1%20%25%23%3F&TEMP="), std::string::npos) << target;
}

TEST_F(Wire, RecorderLiveViewRequestsCarryTheSessionTimeAndChannel) {
  Start(DeviceKind::kRecorder);
  ASSERT_EQ(sender_->Login(), S_OK);
  const std::string session = device_->Sessions().at(0);
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  // The stream request may arrive after StartLive has returned; waiting for it keeps StopLive from
  // ending the live view first.
  ASSERT_TRUE(device_->WaitForRequests(DevicePaths::kLiveStream, 1, std::chrono::seconds(5)));
  ASSERT_EQ(receiver_->StopLive(), S_OK);

  const std::string start = WithoutCacheParameter(Only(device_->RequestsFor(DevicePaths::kLiveStart)), "TEMP");
  // regex_match has to cover the whole target, so an extra or reordered parameter fails. The time
  // is checked only for its 14 digits.
  EXPECT_TRUE(std::regex_match(start, std::regex(std::string(DevicePaths::kLiveStart) + "\\?CAM=1&UID=" + session +
                                                 "&TIMEF=[0-9]{14}")))
      << start;
  const RecordedRequest stream = device_->RequestsFor(DevicePaths::kLiveStream).at(0);
  EXPECT_EQ(WithoutCacheParameter(stream, "TEMP"), std::string(DevicePaths::kLiveStream) + "?CAM=1&UID=" + session);
  EXPECT_EQ(stream.Header("Authorization"), "");
  EXPECT_EQ(WithoutCacheParameter(Only(device_->RequestsFor(DevicePaths::kLiveStop)), "TEMP"),
            std::string(DevicePaths::kLiveStop) + "?CAM=1&UID=" + session);
}

TEST_F(Wire, CameraRequestsUsePageAndTheStreamIsBasicAuthorized) {
  Start(DeviceKind::kCamera);
  ASSERT_EQ(sender_->Login(), S_OK);
  // Login leaves the camera without a session, so UID stays -1 here and in the live-start request.
  EXPECT_EQ(WithoutCacheParameter(Only(device_->RequestsFor(DevicePaths::kSettings)), "page"),
            std::string(DevicePaths::kSettings) + "?UID=-1");
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  ASSERT_TRUE(device_->WaitForRequests(DevicePaths::kLiveStream, 1, std::chrono::seconds(5)));
  ASSERT_EQ(receiver_->StopLive(), S_OK);
  const std::string start = WithoutCacheParameter(Only(device_->RequestsFor(DevicePaths::kLiveStart)), "page");
  EXPECT_TRUE(std::regex_match(start, std::regex(std::string(DevicePaths::kLiveStart) + "\\?UID=-1&TIMEF=[0-9]{14}")))
      << start;
  EXPECT_EQ(Only(device_->RequestsFor(DevicePaths::kLiveStart)).Header("Authorization"), "");
  const RecordedRequest stream = device_->RequestsFor(DevicePaths::kLiveStream).at(0);
  // The stream names the channel and no session, the reverse of the live-start request above.
  EXPECT_EQ(WithoutCacheParameter(stream, "page"), std::string(DevicePaths::kLiveStream) + "?CAM=1");
  EXPECT_EQ(stream.Header("Authorization"), "Basic YWRtaW46ODA3MDY=");  // admin:80706
  // Without a session identifier the camera sends no live-stop request.
  EXPECT_TRUE(device_->RequestsFor(DevicePaths::kLiveStop).empty());
}

TEST_F(Wire, SessionIdModeOneSendsSid) {
  Start(DeviceKind::kRecorder);
  ASSERT_EQ(sender_->put_LoginIdMode(1), S_OK);
  ASSERT_EQ(sender_->Login(), S_OK);
  EXPECT_EQ(WithoutCacheParameter(Only(device_->RequestsFor(DevicePaths::kLoginPage)), "TEMP"),
            std::string(DevicePaths::kLoginPage) + "?SID=-1");
  EXPECT_EQ(WithoutCacheParameter(Only(device_->RequestsFor(DevicePaths::kSettings)), "TEMP"),
            std::string(DevicePaths::kSettings) + "?SID=" + device_->Sessions().at(0));
  // Mode 1 renames the parameter for the login page and the settings alike; 2 is refused by the
  // setter itself.
  EXPECT_EQ(sender_->put_LoginIdMode(2), E_FAIL);
}
