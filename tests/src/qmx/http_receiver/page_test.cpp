// "QMX HTTP Receiver Property Page" in the headless property frame, reached through the
// registered module as a host reaches it, over a receiver of the simulated recorder: filled
// from the filter, each field written when it loses the focus, the radio runs, the command
// buttons, and the play status shown by name.
#include <property_frame.h>

#include "lumora/class_ids.h"
#include "recorder_fixture.h"
#include "registered_module.h"

namespace qmxrecvtest {
namespace {

using devicesim::QmxPaths;
using Q = IQmxHttpReceiver;

constexpr int kPort = 11027, kRetryCount = 11031, kRetryInterval = 11032, kTimeout = 11033, kProxyServer = 11029,
              kProxyPort = 11030, kUid = 11018, kUser = 11024, kPassword = 11022, kKey = 11021, kLoginUrl = 11019,
              kKeepAliveUrl = 11023, kKeepAliveInterval = 11025, kSpeed = 11026, kWaitFactor = 11044,
              kPlayTime = 11043, kMask = 11062, kStatusUrl = 7000, kLiveStreamUrl = 11065;
constexpr int kProxySystem = 11028, kProxyDirect = 11034, kProxyNamed = 11035;
constexpr int kDirectionNone = 11036, kDirectionForward = 11039, kDirectionReverse = 11040;
constexpr int kReadMode0 = 11041, kReadMode1 = 11042;
constexpr int kLogin = 11002, kLogout = 11003, kPlay = 11004, kStopPlay = 11005, kStartLive = 11006, kStopLive = 11007,
              kPause = 11008, kStepForward = 11009, kResume = 11011, kKeepAlive = 11060, kScreen = 11061,
              kStatusButton = 7001, kModeText = 7002, kSpeedText = 7003;

class QmxPage : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    module_ = std::make_unique<lumora::test::RegisteredModule>(std::initializer_list<CLSID>{CLSID_QmxHttpReceiverProperties});
    ASSERT_TRUE(module_->ok()) << LUMORA_MODULE_PATH;
    StartRecorder();
    MakeReceiver();
    Configure();
  }
  void TearDown() override {
    frame_.Close();
    ReleaseAll();
    module_.reset();
    RecorderTest::TearDown();
  }
  lumora::PropertyFramePage& Open() {
    frame_.Close();
    EXPECT_EQ(S_OK, frame_.OpenFor(filterUnknown_));
    lumora::PropertyFramePage& page = frame_.page(0);
    EXPECT_EQ(S_OK, page.Activate());
    return page;
  }
  static std::string Shown(lumora::PropertyFramePage& page, int id) {
    const auto state = page.Driver().ReadBack(id);
    return state.has_value() ? state->text : "<no control " + std::to_string(id) + ">";
  }
  static void TypeAndLeave(lumora::PropertyFramePage& page, int id, const std::string& text, int next = kUser) {
    lumora::DialogDriver driver = page.Driver();
    ASSERT_TRUE(driver.Type(id, text)) << id;
    ASSERT_TRUE(driver.Focus(next)) << next;
  }
  LONG Number(HRESULT (STDMETHODCALLTYPE Q::*get)(LONG*)) {
    LONG value = 0;
    (receiver_->*get)(&value);
    return value;
  }

  std::unique_ptr<lumora::test::RegisteredModule> module_;
  lumora::PropertyFrame frame_;
};

TEST_F(QmxPage, FillsItsFieldsFromTheFilter) {
  ASSERT_EQ(receiver_->put_RetryCount(-1), S_OK);
  ASSERT_EQ(PutText(receiver_, &Q::put_Key, "5c3e91ab"), S_OK);
  ASSERT_EQ(receiver_->put_PlaySpeed(8.0), S_OK);
  lumora::PropertyFramePage& page = Open();
  EXPECT_EQ(page.title(), u"QMX HTTP Receiver");
  EXPECT_EQ(Shown(page, kPort), std::to_string(recorder_->Port()));
  EXPECT_EQ(Shown(page, kRetryCount), "4294967295");  // unsigned
  EXPECT_EQ(Shown(page, kRetryInterval), "0");
  EXPECT_EQ(Shown(page, kTimeout), "2");
  EXPECT_EQ(Shown(page, kKey), "5c3e91ab");  // the key is shown
  EXPECT_EQ(Shown(page, kLoginUrl), recorder_->ReceiverUrls().at("LoginUrl"));
  EXPECT_EQ(Shown(page, kLiveStreamUrl), recorder_->ReceiverUrls().at("LiveStreamUrl"));
  EXPECT_EQ(Shown(page, kStatusUrl), recorder_->ReceiverUrls().at("StatusUrl"));
  EXPECT_EQ(Shown(page, kKeepAliveInterval), "30");
  EXPECT_EQ(Shown(page, kSpeed), "8");
  EXPECT_EQ(Shown(page, kWaitFactor), "1");
  EXPECT_EQ(Shown(page, kMask), "1000000000000000");
  EXPECT_EQ(Shown(page, kPlayTime).size(), 19u);
  EXPECT_TRUE(page.Driver().ReadBack(kPassword)->password);
  EXPECT_EQ(page.Driver().ReadBack(kDirectionForward)->checked, BST_CHECKED);
  EXPECT_EQ(page.Driver().ReadBack(kReadMode0)->checked, BST_CHECKED);
  // Proxy mode 1 (direct): the proxy fields are off.
  EXPECT_EQ(page.Driver().ReadBack(kProxyDirect)->checked, BST_CHECKED);
  EXPECT_FALSE(page.Driver().ReadBack(kProxyServer)->enabled);
  EXPECT_FALSE(page.Driver().ReadBack(kProxyPort)->enabled);
}

TEST_F(QmxPage, FieldsAreWrittenWhenTheyLoseTheFocus) {
  lumora::PropertyFramePage& page = Open();
  TypeAndLeave(page, kRetryCount, "4294967295");
  EXPECT_EQ(Number(&Q::get_RetryCount), -1);
  TypeAndLeave(page, kRetryCount, "-1");  // no unsigned number: 0
  EXPECT_EQ(Number(&Q::get_RetryCount), 0);
  TypeAndLeave(page, kRetryInterval, "700");  // refused by the filter
  EXPECT_EQ(Number(&Q::get_RetryInterval), 0);
  TypeAndLeave(page, kWaitFactor, "500");
  EXPECT_EQ(Number(&Q::get_WaitFactor), 96);
  TypeAndLeave(page, kUid, "77");
  EXPECT_EQ(Uid(), "77");
  TypeAndLeave(page, kKeepAliveUrl, "http://x/alive");
  EXPECT_EQ(GetText(receiver_, &Q::get_KeepAliveUrl), "http://x/alive");
  TypeAndLeave(page, kSpeed, "2.7");
  double speed = 0;
  receiver_->get_PlaySpeed(&speed);
  EXPECT_EQ(speed, 2.0);
  EXPECT_GT(page.dirty_count(), 0);
  EXPECT_EQ(page.Apply(), S_OK);
  lumora::PropertyFramePage& again = Open();
  EXPECT_EQ(Shown(again, kSpeed), "2");
}

TEST_F(QmxPage, RadioRunsSetTheirSettingsAndTheProxyFieldsFollowTheMode) {
  lumora::PropertyFramePage& page = Open();
  ASSERT_TRUE(page.Driver().Click(kProxyNamed));
  EXPECT_EQ(Number(&Q::get_ProxyMode), 2);
  EXPECT_TRUE(page.Driver().ReadBack(kProxyServer)->enabled);
  EXPECT_TRUE(page.Driver().ReadBack(kProxyPort)->enabled);
  TypeAndLeave(page, kProxyServer, "proxy");
  TypeAndLeave(page, kProxyPort, "8080");
  EXPECT_EQ(GetText(receiver_, &Q::get_ProxyServer), "proxy");
  EXPECT_EQ(Number(&Q::get_ProxyPort), 8080);
  ASSERT_TRUE(page.Driver().Click(kProxySystem));
  EXPECT_EQ(Number(&Q::get_ProxyMode), 0);
  EXPECT_FALSE(page.Driver().ReadBack(kProxyServer)->enabled);
  ASSERT_TRUE(page.Driver().Click(kDirectionReverse));
  EXPECT_EQ(Number(&Q::get_PlayDirection), 2);
  ASSERT_TRUE(page.Driver().Click(kDirectionNone));
  EXPECT_EQ(Number(&Q::get_PlayDirection), 0);
  ASSERT_TRUE(page.Driver().Click(kReadMode1));
  EXPECT_EQ(Number(&Q::get_ReadMode), 1);
}

TEST_F(QmxPage, ButtonsCallTheirCommands) {
  lumora::PropertyFramePage& page = Open();
  lumora::DialogDriver driver = page.Driver();
  ASSERT_TRUE(driver.Click(kLogin));
  EXPECT_EQ(Uid(), "123");
  // The play status before anything plays: the recorder's mode 0, speed 1.
  ASSERT_TRUE(driver.Click(kStatusButton));
  EXPECT_EQ(Shown(page, kModeText), "STOP");
  EXPECT_EQ(Shown(page, kSpeedText), "1");
  ASSERT_TRUE(driver.Click(kStartLive));
  EXPECT_EQ(filter_->PlayState(), kQmxStateLive);
  ASSERT_TRUE(driver.Click(kStopLive));
  EXPECT_EQ(filter_->PlayState(), kQmxStateStopped);
  ASSERT_TRUE(driver.Type(kPlayTime, "2010/05/01 12:00:00:50"));
  ASSERT_TRUE(driver.Click(kPlay));
  EXPECT_EQ(Targets(*recorder_, QmxPaths::kPlayFromTime),
            std::vector<std::string>{"/qmx/cgi-bin/play_time.cgi?UID=123&TIMEF=10050112000050"});
  ASSERT_TRUE(driver.Click(kStatusButton));
  EXPECT_EQ(Shown(page, kModeText), "PLAY");
  ASSERT_TRUE(driver.Click(kPause));
  EXPECT_EQ(filter_->PlayState(), kQmxStatePaused);
  ASSERT_TRUE(driver.Click(kStatusButton));
  EXPECT_EQ(Shown(page, kModeText), "PAUSE");  // the thread's pause, whatever the recorder says
  ASSERT_TRUE(driver.Click(kResume));
  EXPECT_EQ(filter_->PlayState(), kQmxStatePlaying);
  ASSERT_TRUE(driver.Click(kStepForward));
  EXPECT_EQ(filter_->PlayState(), kQmxStatePaused);
  ASSERT_TRUE(driver.Click(kStopPlay));
  EXPECT_EQ(filter_->PlayState(), kQmxStateStopped);
  ASSERT_TRUE(driver.Type(kMask, "1010"));
  ASSERT_TRUE(driver.Click(kScreen));
  EXPECT_EQ(recorder_->Session("123")->mask, "1010");
  // The keep-alive button pressed twice starts and then stops the thread.
  ASSERT_TRUE(driver.Click(kKeepAlive));
  BOOL running = FALSE;
  receiver_->get_KeepAlive(&running);
  EXPECT_TRUE(running);
  ASSERT_TRUE(driver.Click(kKeepAlive));
  receiver_->get_KeepAlive(&running);
  EXPECT_FALSE(running);
  ASSERT_TRUE(driver.Click(kLogout));
  EXPECT_EQ(Uid(), "");
}

TEST_F(QmxPage, AStatusWithoutASessionReadsUnknown) {
  lumora::PropertyFramePage& page = Open();
  ASSERT_TRUE(page.Driver().Click(kStatusButton));
  EXPECT_EQ(Shown(page, kModeText), "UNKNOWN");
  EXPECT_EQ(Shown(page, kSpeedText), "0");
}

}  // namespace
}  // namespace qmxrecvtest
