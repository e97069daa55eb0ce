// Login against the simulated recorder, which checks the scrambled credentials under the key
// it gave: both login forms, the wrong password, the information map, the play status and
// the screen and mask settings, each request as it went over the wire.
#include <string>

#include "recorder_fixture.h"

namespace qmxrecvtest {
namespace {

using devicesim::QmxPaths;
using devicesim::QmxRecorderConfig;
using Q = IQmxHttpReceiver;

class QmxLogin : public RecorderTest {};

TEST_F(QmxLogin, CredentialLoginWithTheKeyOfTheLoginPage) {
  QmxRecorderConfig config;
  config.newKeyPerLoginPage = true;
  StartRecorder(config);
  MakeReceiver();
  Configure();
  ASSERT_EQ(receiver_->Login(), S_OK);
  EXPECT_EQ(Uid(), "123");
  const std::string key = GetText(receiver_, &Q::get_Key);
  ASSERT_EQ(key.size(), 8u);
  // The page without a session, then the credentials under the page's key, then the
  // information with the session the recorder gave.
  EXPECT_EQ(Targets(*recorder_, QmxPaths::kLoginPage), std::vector<std::string>{"/qmx/login.htm?UID=-1"});
  const std::vector<std::string> auth = Targets(*recorder_, QmxPaths::kAuth);
  ASSERT_EQ(auth.size(), 1u);
  EXPECT_EQ(auth[0], "/qmx/cgi-bin/auth.cgi?USER=" + devicesim::ScrambleForDevice("ADMIN", key) +
                         "&PASS=" + devicesim::ScrambleForDevice("80706", key) + "&KEY=" + key);
  EXPECT_EQ(Targets(*recorder_, QmxPaths::kInfo), std::vector<std::string>{"/qmx/cgi-bin/info.cgi?UID=123"});
  ASSERT_TRUE(recorder_->Session("123").has_value());
}

TEST_F(QmxLogin, ALoginPageThatOpensTheSessionSkipsTheCredentials) {
  QmxRecorderConfig config;
  config.sessionOnLoginPage = true;
  config.uidPrefix = "00";
  config.firstSession = 0;
  StartRecorder(config);
  MakeReceiver();
  Configure();
  ASSERT_EQ(receiver_->Login(), S_OK);
  EXPECT_EQ(Uid(), "0");  // "UID=000" read as a number
  EXPECT_TRUE(recorder_->RequestsFor(QmxPaths::kAuth).empty());
  EXPECT_EQ(Targets(*recorder_, QmxPaths::kInfo), std::vector<std::string>{"/qmx/cgi-bin/info.cgi?UID=0"});
}

TEST_F(QmxLogin, AWrongPasswordFailsAndLeavesNoSession) {
  StartRecorder();
  MakeReceiver();
  Configure();
  ASSERT_EQ(PutText(receiver_, &Q::put_Password, "80707"), S_OK);
  EXPECT_EQ(receiver_->Login(), E_FAIL);
  EXPECT_EQ(Uid(), "");
  EXPECT_TRUE(recorder_->Sessions().empty());
  EXPECT_TRUE(recorder_->RequestsFor(QmxPaths::kInfo).empty());
  // The right one then logs in.
  ASSERT_EQ(PutText(receiver_, &Q::put_Password, "80706"), S_OK);
  EXPECT_EQ(receiver_->Login(), S_OK);
}

TEST_F(QmxLogin, LoginStagesThatFailGiveTheirResults) {
  StartRecorder();
  MakeReceiver();
  Configure();
  recorder_->SetStatusOverride(QmxPaths::kLoginPage, 500);
  EXPECT_EQ(receiver_->Login(), E_FAIL);
  recorder_->SetStatusOverride(QmxPaths::kLoginPage, 0);
  recorder_->SetStatusOverride(QmxPaths::kInfo, 404);
  EXPECT_EQ(receiver_->Login(), S_FALSE);  // logged in, the information missing
  EXPECT_EQ(Uid(), "123");
  // With a session the login requests are not sent again.
  recorder_->ClearRequests();
  recorder_->SetStatusOverride(QmxPaths::kInfo, 0);
  EXPECT_EQ(receiver_->Login(), S_OK);
  EXPECT_TRUE(recorder_->RequestsFor(QmxPaths::kLoginPage).empty());
  EXPECT_TRUE(recorder_->RequestsFor(QmxPaths::kAuth).empty());
}

TEST_F(QmxLogin, TheInformationMapFromTheRecordersLines) {
  for (const char* lineEnd : {"\r\n", "\n"}) {
    QmxRecorderConfig config;
    config.lineEnd = lineEnd;
    config.info = {{"CHANNELS", "16"}, {"MODEL", "second"}, {"NAME", "front door"}};
    StartRecorder(config);
    MakeReceiver();
    Configure();
    ASSERT_EQ(receiver_->Login(), S_OK);
    char value[256] = "untouched";
    auto info = [&](const char* name) {
      std::string copy = name;
      std::strcpy(value, "untouched");
      EXPECT_EQ(receiver_->get_QmxInfo(copy.data(), value), S_OK);
      return std::string(value);
    };
    EXPECT_EQ(info("MODEL"), "QX-R9016");  // the first MODEL line wins
    EXPECT_EQ(info("VERSION"), "2.10");
    EXPECT_EQ(info("CHANNELS"), "16");
    EXPECT_EQ(info("NAME"), "front door");
    EXPECT_EQ(info("NONE"), "untouched");
    EXPECT_EQ(receiver_->get_QmxInfo(nullptr, value), S_OK);
    // LoadQmxInfo replaces the map, reading no further than its length.
    char text[] = "A=1\r\nB=2\r\n";
    EXPECT_EQ(receiver_->LoadQmxInfo(text, 5), S_OK);
    EXPECT_EQ(info("A"), "1");
    EXPECT_EQ(info("B"), "untouched");
    EXPECT_EQ(info("MODEL"), "untouched");
    EXPECT_EQ(receiver_->LoadQmxInfo(nullptr, 5), S_OK);
    EXPECT_EQ(info("A"), "1");
    ReleaseAll();
    recorder_.reset();
  }
}

TEST_F(QmxLogin, AnInformationReplyIsReadUpTo65535Bytes) {
  QmxRecorderConfig config;
  // MODEL and VERSION take 30 bytes with their line ends, "PAD=" and its line 6 more and the
  // value, "EDGE=" 5: EDGE's value starts 12 bytes before the reply's 65,535th byte.
  config.info = {{"PAD", std::string(65535 - 30 - 6 - 5 - 12, 'p')}, {"EDGE", "1234567890123"}, {"LATE", "1"}};
  StartRecorder(config);
  MakeReceiver();
  Configure();
  ASSERT_EQ(receiver_->Login(), S_OK);
  char value[256] = "untouched";
  std::string name = "PAD";
  receiver_->get_QmxInfo(name.data(), value);
  EXPECT_EQ(std::string(value), std::string(255, 'p'));  // values keep 255 characters
  name = "EDGE";
  std::strcpy(value, "untouched");
  receiver_->get_QmxInfo(name.data(), value);
  EXPECT_EQ(std::string(value), "123456789012");  // cut at the 65,535th byte
  name = "LATE";
  std::strcpy(value, "untouched");
  receiver_->get_QmxInfo(name.data(), value);
  EXPECT_STREQ(value, "untouched");
}

TEST_F(QmxLogin, PlayStatusAsTheRecorderGivesIt) {
  QmxRecorderConfig config;
  StartRecorder(config);
  MakeReceiver();
  Configure();
  LONG mode = 77, speed = 77;
  // No session: nothing is asked or written.
  EXPECT_EQ(receiver_->GetPlayStatus(&mode, &speed), S_OK);
  EXPECT_EQ(mode, 77);
  EXPECT_TRUE(recorder_->RequestsFor(QmxPaths::kStatus).empty());
  EXPECT_EQ(receiver_->GetPlayStatus(nullptr, &speed), E_POINTER);
  LogIn();
  EXPECT_EQ(receiver_->GetPlayStatus(&mode, &speed), S_OK);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(speed, 1);
  EXPECT_EQ(Targets(*recorder_, QmxPaths::kStatus), std::vector<std::string>{"/qmx/cgi-bin/status.cgi?UID=123"});
  recorder_->SetStatusOverride(QmxPaths::kStatus, 500);
  EXPECT_EQ(receiver_->GetPlayStatus(&mode, &speed), E_FAIL);
}

TEST_F(QmxLogin, PlayStatusWithoutSpeedLeavesTheSpeed) {
  QmxRecorderConfig config;
  config.statusWithSpeed = false;
  StartRecorder(config);
  MakeReceiver();
  Configure();
  LogIn();
  LONG mode = 77, speed = 77;
  EXPECT_EQ(receiver_->GetPlayStatus(&mode, &speed), S_OK);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(speed, 77);
}

TEST_F(QmxLogin, ScreenAndMaskSettings) {
  struct Case {
    const char* model;
    bool modelUrl;
    const char* screen;
  } const cases[] = {
      {"QX-R9016", true, "SCREEN=90"},
      {"QX-R4004", true, "SCREEN=160"},
      {"QX-R9016", false, "SCREEN=160"},
  };
  for (const Case& c : cases) {
    QmxRecorderConfig config;
    config.model = c.model;
    StartRecorder(config);
    MakeReceiver();
    Configure();
    if (!c.modelUrl) ClearUrl("ModelUrl");
    LogIn();
    ASSERT_EQ(receiver_->put_PlayTime(const_cast<char*>("2010/05/01 12:00:00:50")), S_OK);
    char mask[] = "1000 0000&X=1";
    EXPECT_EQ(receiver_->SendScreenSetting(mask), S_OK) << c.model;
    // The screen URL carries a query of its own already: "&" before the added parameters.
    EXPECT_EQ(Targets(*recorder_, QmxPaths::kScreen),
              std::vector<std::string>{std::string("/qmx/cgi-bin/screen.cgi?CH=1&") + c.screen +
                                       "&UID=123&TIMEF=10050112000050"});
    EXPECT_EQ(Targets(*recorder_, QmxPaths::kMask),
              std::vector<std::string>{"/qmx/cgi-bin/mask.cgi?MASK=1000%200000%26X%3D1&UID=123"});
    EXPECT_EQ(recorder_->Session("123")->mask, "1000 0000&X=1");
    EXPECT_EQ(recorder_->Session("123")->screen, std::string(c.screen) == "SCREEN=90" ? 90 : 160);
    ReleaseAll();
    recorder_.reset();
  }
}

TEST_F(QmxLogin, AFailedScreenRequestIsUsedUp) {
  StartRecorder();
  MakeReceiver();
  Configure();
  LogIn();
  recorder_->SetStatusOverride(QmxPaths::kScreen, 500);
  char mask[] = "1";
  EXPECT_EQ(receiver_->SendScreenSetting(mask), S_FALSE);
  EXPECT_TRUE(recorder_->RequestsFor(QmxPaths::kMask).empty());
}

}  // namespace
}  // namespace qmxrecvtest
