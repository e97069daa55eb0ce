// The recorder's three-step login and the camera's settings-page login against the simulated
// devices, the settings map, the attempts, and logout.
#include <cstring>

#include "live_fixture.h"

using namespace jpeg_live_test;
using devicesim::DeviceKind;
using devicesim::DevicePaths;

namespace {

// Each test calls Start first, because the base fixture has neither a device nor a receiver until
// then. No graph is built here, since these tests look only at requests, sessions and the settings
// map.
class Login : public LiveTest {
 protected:
  // The kind and the picture fields of the passed config are overwritten, so a caller's config
  // matters only for other fields, such as settings or sessionOnLoginPage.
  void Start(DeviceKind kind, devicesim::DeviceConfig config = {}) {
    config.kind = kind;
    config.distinctPictures = 1;
    config.width = 64;
    config.height = 64;
    StartDevice(config);
    MakeReceiver(kind);
    Configure();
  }
  // The getter answers S_OK for an unknown name too and leaves the buffer alone, so a result of
  // "untouched" means that the map has no such entry.
  std::string Setting(const char* name) {
    char value[256] = "untouched";
    EXPECT_EQ(sender_->get_SettingValue(const_cast<char*>(name), value), S_OK);
    return value;
  }
};

}  // namespace

TEST_F(Login, RecorderLoginFillsTheSettingsMap) {
  devicesim::DeviceConfig config;
  config.settings = {{"LIVE_COMP_02CH", "H264"}, {"MODEL", "second value is ignored"}};
  Start(DeviceKind::kRecorder, config);
  ASSERT_EQ(sender_->Login(), S_OK);
  EXPECT_EQ(Setting("MODEL"), "KO-R1600");
  EXPECT_EQ(Setting("LIVE_COMP_01CH"), "JPEG");
  EXPECT_EQ(Setting("LIVE_COMP_02CH"), "H264");
  EXPECT_EQ(Setting("NOT_THERE"), "untouched");
}

TEST_F(Login, WrongPasswordFailsAndOpensNoSession) {
  Start(DeviceKind::kRecorder);
  // Only the device's password changes, after the receiver has been configured, so the credentials
  // it sends no longer match.
  device_->SetPassword("another");
  EXPECT_EQ(sender_->Login(), E_FAIL);
  EXPECT_TRUE(device_->Sessions().empty());
  // The "x" makes sure that the empty string checked below was written by the getter and was not
  // there before.
  char session[256] = "x";
  ASSERT_EQ(sender_->get_SessionId(session), S_OK);
  EXPECT_STREQ(session, "");
  EXPECT_TRUE(device_->RequestsFor(DevicePaths::kSettings).empty());
}

TEST_F(Login, LoginPageWithSessionSkipsTheCredentialRequest) {
  devicesim::DeviceConfig config;
  config.sessionOnLoginPage = true;
  Start(DeviceKind::kRecorder, config);
  ASSERT_EQ(sender_->Login(), S_OK);
  EXPECT_TRUE(device_->RequestsFor(DevicePaths::kLogin).empty());
  EXPECT_EQ(device_->RequestsFor(DevicePaths::kSettings).size(), 1u);
}

TEST_F(Login, HeldSessionOnlyFetchesTheSettings) {
  Start(DeviceKind::kRecorder);
  ASSERT_EQ(sender_->Login(), S_OK);
  // Forgets the requests of the first login, so that the counts below belong to the second one
  // alone.
  device_->ClearRequests();
  ASSERT_EQ(sender_->Login(), S_OK);
  EXPECT_TRUE(device_->RequestsFor(DevicePaths::kLoginPage).empty());
  EXPECT_TRUE(device_->RequestsFor(DevicePaths::kLogin).empty());
  EXPECT_EQ(device_->RequestsFor(DevicePaths::kSettings).size(), 1u);
}

TEST_F(Login, FailedSettingsPageGivesSFalse) {
  Start(DeviceKind::kRecorder);
  // The session is opened before the settings page fails, so the login counts as partly done:
  // S_FALSE instead of E_FAIL, and the device keeps the session.
  device_->SetStatusOverride(DevicePaths::kSettings, 404);
  EXPECT_EQ(sender_->Login(), S_FALSE);
  EXPECT_EQ(device_->Sessions().size(), 1u);
}

// A retry count is the number of attempts after the first: 2 gives 3 requests, 0 gives 1, and -1
// also gives 1.
struct AttemptCase {
  LONG retryCount;
  size_t attempts;
};

class LoginAttempts : public Login, public ::testing::WithParamInterface<AttemptCase> {};

TEST_P(LoginAttempts, RetryCountGivesFurtherAttempts) {
  Start(DeviceKind::kRecorder);
  // The login page is the first step, so failing there costs one request an attempt and the
  // request count equals the attempts.
  device_->SetStatusOverride(DevicePaths::kLoginPage, 500);
  ASSERT_EQ(sender_->put_RetryCount(GetParam().retryCount), S_OK);
  EXPECT_EQ(sender_->Login(), E_FAIL);
  EXPECT_EQ(device_->RequestsFor(DevicePaths::kLoginPage).size(), GetParam().attempts);
}

INSTANTIATE_TEST_SUITE_P(Counts, LoginAttempts,
                         ::testing::Values(AttemptCase{-1, 1}, AttemptCase{0, 1}, AttemptCase{2, 3}));

TEST_F(Login, RetriesPauseTheRetryInterval) {
  Start(DeviceKind::kRecorder);
  device_->SetStatusOverride(DevicePaths::kLoginPage, 404);
  ASSERT_EQ(sender_->put_RetryCount(1), S_OK);
  ASSERT_EQ(sender_->put_RetryInterval(1), S_OK);
  const DWORD start = GetTickCount();
  EXPECT_EQ(sender_->Login(), E_FAIL);
  EXPECT_GE(GetTickCount() - start, 1000u);  // one pause between the two attempts
  EXPECT_EQ(device_->RequestsFor(DevicePaths::kLoginPage).size(), 2u);
}

TEST_F(Login, LogoutEndsTheSession) {
  Start(DeviceKind::kRecorder);
  ASSERT_EQ(sender_->Login(), S_OK);
  // Copied before the logout, because the device's list is empty afterwards and the id is needed
  // to check the logout request.
  const std::string session = device_->Sessions().at(0);
  ASSERT_EQ(sender_->Logout(), S_OK);
  EXPECT_TRUE(device_->Sessions().empty());
  char held[256] = "x";
  ASSERT_EQ(sender_->get_SessionId(held), S_OK);
  EXPECT_STREQ(held, "");
  const auto logout = device_->RequestsFor(DevicePaths::kLogout);
  ASSERT_EQ(logout.size(), 1u);
  // rfind from position 0 matches only at the start, so this is a prefix test; whatever follows
  // TEMP= is left open.
  EXPECT_EQ(logout[0].target.rfind(std::string(DevicePaths::kLogout) + "?UID=" + session + "&TEMP=", 0), 0u);
}

TEST_F(Login, CameraLoginFetchesOnlyTheSettingsPage) {
  Start(DeviceKind::kCamera);
  ASSERT_EQ(sender_->Login(), S_OK);
  EXPECT_EQ(device_->Requests().size(), 1u);
  EXPECT_EQ(Setting("MODEL"), "KO-R1600");
  ASSERT_EQ(sender_->Logout(), S_OK);
  EXPECT_EQ(device_->Requests().size(), 1u);  // the camera's logout sends nothing
}

TEST_F(Login, ParseParametersRefillsTheMap) {
  Start(DeviceKind::kCamera);
  // Mixes the three line ends on purpose. The first value is cut at its "\r\n"; after the second
  // name no "\r\n" follows, so its value runs to the final "\r" and swallows the "\n" and the text
  // behind it.
  char text[] = "MODEL=PX-N1600\r\nLIVE_RATE_01CH=ALL\nMODEL=again\r";
  ASSERT_EQ(sender_->ParseParameters(text, static_cast<LONG>(std::strlen(text))), S_OK);
  EXPECT_EQ(Setting("MODEL"), "PX-N1600");
  // A value ends at the first "\r\n" after it, else the first "\r", else the first "\n".
  EXPECT_EQ(Setting("LIVE_RATE_01CH"), "ALL\nMODEL=again");
  // A length of 0 still empties the map, so MODEL is gone although the pointer is valid.
  ASSERT_EQ(sender_->ParseParameters(text, 0), S_OK);
  EXPECT_EQ(Setting("MODEL"), "untouched");
  EXPECT_EQ(sender_->ParseParameters(nullptr, 5), S_OK);
}

TEST_F(Login, PasswordIsNeverWrittenToTheDebuggerOutput) {
  Start(DeviceKind::kRecorder);
  // Must exist before the password is set, so that the setter, the login and the live start and
  // stop all run under the capture.
  lumora::platform::DebugOutputCapture capture;
  SetText(&IJpegHttpSender::put_Password, sender_, "s3cret-Pa55");
  device_->SetPassword("s3cret-Pa55");
  ASSERT_EQ(sender_->Login(), S_OK);
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  ASSERT_EQ(receiver_->StopLive(), S_OK);
  EXPECT_FALSE(capture.Contains("s3cret-Pa55"));
  char password[256] = {};
  // Shows that the password really was stored, so its absence from the output does not come from a
  // setter that dropped it.
  ASSERT_EQ(sender_->get_Password(password), S_OK);
  EXPECT_STREQ(password, "s3cret-Pa55");
}
