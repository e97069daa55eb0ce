// The sender page of both builds in the headless property frame: filled from the filter with
// its default command arguments, every field handed to its setter the moment it loses the
// focus (and not read back), the radio runs, and every button calling its command.
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "page_fixture.h"

namespace jpegpagetest {
namespace {

using S = IJpegHttpSender;
using TextGetter = HRESULT (STDMETHODCALLTYPE S::*)(char*);
using TextSetter = HRESULT (STDMETHODCALLTYPE S::*)(char*);

// Both builds use the same control ids, so one set of constants serves each run of the suite.
constexpr int kPort = 11027, kRetryCount = 11031, kTimeout = 11033, kAliveInterval = 11025, kProxyHost = 11029,
              kProxyPort = 11030, kStepMode = 11046, kFrameInterval = 11054, kPassword = 11022, kSpeed = 11045,
              kStartTime = 11047, kMaskText = 11072, kCameraId = 11053;
constexpr int kProxySystem = 11028, kProxyDirect = 11034, kProxyNamed = 11035;
constexpr int kDirection0 = 11042, kDirection1 = 11043, kDirection2 = 11044;

// Ties a text field to the setting behind it. The member pointers name interface methods, so calls
// through them reach the filter of whichever build is under test.
struct TextCase {
  int id;
  TextSetter put;
  TextGetter get;
};
// Two tests walk this table, and two rows need care there: the password field shows asterisks
// instead of its text, and the proxy host takes input only while the proxy mode is 2.
const TextCase kTextFields[] = {
    {11018, &S::put_SessionId, &S::get_SessionId},
    {11024, &S::put_UserName, &S::get_UserName},
    {11022, &S::put_Password, &S::get_Password},
    {11021, &S::put_LoginKey, &S::get_LoginKey},
    {11019, &S::put_LoginPageUrl, &S::get_LoginPageUrl},
    {11015, &S::put_LoginUrl, &S::get_LoginUrl},
    {11016, &S::put_LogoutUrl, &S::get_LogoutUrl},
    {11037, &S::put_LiveStartUrl, &S::get_LiveStartUrl},
    {11017, &S::put_LiveStreamUrl, &S::get_LiveStreamUrl},
    {11020, &S::put_LiveStopUrl, &S::get_LiveStopUrl},
    {11039, &S::put_PlayUrl1, &S::get_PlayUrl1},
    {11051, &S::put_PlayRateUrl, &S::get_PlayRateUrl},
    {11067, &S::put_PlayUrl2, &S::get_PlayUrl2},
    {11068, &S::put_PlayUrl3, &S::get_PlayUrl3},
    {11040, &S::put_PlayUrl4, &S::get_PlayUrl4},
    {11048, &S::put_PlayUrl5, &S::get_PlayUrl5},
    {11050, &S::put_PlayUrl6, &S::get_PlayUrl6},
    {11036, &S::put_CommandUrl, &S::get_CommandUrl},
    {11041, &S::put_StopPlayUrl, &S::get_StopPlayUrl},
    {11060, &S::put_PrevFrameUrl, &S::get_PrevFrameUrl},
    {11061, &S::put_NextFrameUrl, &S::get_NextFrameUrl},
    {11065, &S::put_PlayFromPictureAltUrl, &S::get_PlayFromPictureAltUrl},
    {11066, &S::put_PlayFromPictureUrl, &S::get_PlayFromPictureUrl},
    {11026, &S::put_SettingsUrl, &S::get_SettingsUrl},
    {11069, &S::put_MaskUrl, &S::get_MaskUrl},
    {11023, &S::put_AliveCheckUrl, &S::get_AliveCheckUrl},
    {11029, &S::put_ProxyAddress, &S::get_ProxyAddress},
    {11049, &S::put_CameraIdUrl, &S::get_CameraIdUrl},
    {11052, &S::put_BlackWhiteUrl, &S::get_BlackWhiteUrl},
};

std::string TextFor(int id) { return "http://dev/" + std::to_string(id) + "?CAM=1"; }

using SenderPage = PageTest;

// The settings are put before the page is opened, because the page takes its contents from the
// filter when it is filled.
TEST_P(SenderPage, FillsEveryTextFieldFromTheFilterAndMasksThePassword) {
  for (const TextCase& c : kTextFields) ASSERT_EQ(S_OK, PutText(c.put, sender_, TextFor(c.id))) << c.id;
  lumora::PropertyFramePage& page = OpenSenderPage();
  EXPECT_EQ(page.title(), u"JPEG HTTP Sender");
  for (const TextCase& c : kTextFields) {
    if (c.id != kPassword) {
      EXPECT_EQ(Shown(page, c.id), TextFor(c.id)) << c.id;
    }
  }
  // A password field shows one asterisk per character.
  EXPECT_TRUE(page.Driver().ReadBack(kPassword)->password);
  EXPECT_EQ(Shown(page, kPassword), std::string(TextFor(kPassword).size(), '*'));
}

// Covers settings changed beforehand, settings left at their defaults (timeout 10, step mode 1)
// and fields that have no setting and are filled with a starting value.
TEST_P(SenderPage, FillsNumbersRadioButtonsAndTheDefaultCommandArguments) {
  ASSERT_EQ(S_OK, sender_->put_HttpPort(8082));
  // The field shows numbers unsigned, so -1 appears as 4294967295.
  ASSERT_EQ(S_OK, sender_->put_RetryCount(-1));
  ASSERT_EQ(S_OK, sender_->put_AliveCheckInterval(45));
  ASSERT_EQ(S_OK, sender_->put_FrameInterval(250));
  ASSERT_EQ(S_OK, sender_->put_PlaySpeed(3.0));
  ASSERT_EQ(S_OK, sender_->put_PlayDirection(2));
  // Mode 2 selects the named proxy, and that choice is also what enables the host and port fields
  // checked below.
  ASSERT_EQ(S_OK, sender_->put_ProxyMode(2));
  lumora::PropertyFramePage& page = OpenSenderPage();
  lumora::DialogDriver driver = page.Driver();
  EXPECT_EQ(Shown(page, kPort), "8082");
  EXPECT_EQ(Shown(page, kRetryCount), "4294967295");
  EXPECT_EQ(Shown(page, kAliveInterval), "45");
  EXPECT_EQ(Shown(page, kFrameInterval), "250");
  EXPECT_EQ(Shown(page, kTimeout), "10");
  EXPECT_EQ(Shown(page, kStepMode), "1");
  EXPECT_EQ(Shown(page, kSpeed), "3");
  EXPECT_EQ(driver.ReadBack(kDirection2)->checked, BST_CHECKED);
  EXPECT_EQ(driver.ReadBack(kDirection1)->checked, BST_UNCHECKED);
  EXPECT_EQ(driver.ReadBack(kProxyNamed)->checked, BST_CHECKED);
  EXPECT_TRUE(driver.ReadBack(kProxyHost)->enabled);
  EXPECT_TRUE(driver.ReadBack(kProxyPort)->enabled);
  // Only the shape yyyy/mm/dd hh:mm:ss is compared, so the test does not depend on which time the
  // page offers.
  EXPECT_TRUE(std::regex_match(Shown(page, kStartTime), std::regex(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2})")))
      << Shown(page, kStartTime);
  EXPECT_EQ(Shown(page, kMaskText), "10000000000000000000000000000000");
  EXPECT_EQ(Shown(page, kCameraId), "");
  // Ids 11055 to 11059 are the five black-and-white choices, of which the first starts out
  // selected.
  EXPECT_EQ(driver.ReadBack(11055)->checked, BST_CHECKED);
  for (int id = 11056; id <= 11059; ++id) EXPECT_EQ(driver.ReadBack(id)->checked, BST_UNCHECKED) << id;
}

TEST_P(SenderPage, EveryTextFieldIsWrittenWhenItLosesTheFocus) {
  ASSERT_EQ(S_OK, sender_->put_ProxyMode(2));  // the proxy host field takes input only then
  lumora::PropertyFramePage& page = OpenSenderPage();
  for (const TextCase& c : kTextFields) {
    const std::string text = "http://typed/" + std::to_string(c.id);
    ASSERT_TRUE(page.Driver().Type(c.id, text)) << c.id;
    EXPECT_NE(GetText(c.get, sender_), text) << c.id << " written before the field was left";
    const int dirtyBefore = page.dirty_count();
    // The mask field is not in the table, so it can take the focus from any row, and it has no
    // setting that would be written on leaving it.
    ASSERT_TRUE(page.Driver().Focus(kMaskText));
    EXPECT_EQ(GetText(c.get, sender_), text) << c.id;
    EXPECT_GT(page.dirty_count(), dirtyBefore) << c.id;
  }
}

// Rows: what is typed, what the filter then keeps; the field keeps what was typed (it is not
// read back), and an entry that is no number is sent as 0.
struct NumberCase {
  int id;
  const char* typed;
  HRESULT (STDMETHODCALLTYPE S::*get)(LONG*);
  LONG kept;
};

TEST_P(SenderPage, NumberFieldsAreSentAsTypedAndNotReadBack) {
  // The rows share one page and one filter, so a refused entry leaves what stood before: 700 keeps
  // the interval's default of 30 because no earlier row changed it. The frame interval is instead
  // brought to the nearest limit, 50 to 100 and 20000 to 15000. 4294967295 fits the setting's 32
  // bits as -1.
  const NumberCase cases[] = {
      {kPort, "8080", &S::get_HttpPort, 8080},
      {kPort, "abc", &S::get_HttpPort, 0},  // no number: 0 is sent, and is a valid port
      {kRetryCount, "4294967295", &S::get_RetryCount, -1},
      {kTimeout, "25", &S::get_HttpTimeout, 25},
      {11032, "600", &S::get_RetryInterval, 600},
      {kAliveInterval, "700", &S::get_AliveCheckInterval, 30},  // refused
      {kProxyPort, "3128", &S::get_ProxyPort, 3128},
      {kStepMode, "0", &S::get_StepMode, 1},
      {kStepMode, "7", &S::get_StepMode, 2},
      {kFrameInterval, "50", &S::get_FrameInterval, 100},
      {kFrameInterval, "20000", &S::get_FrameInterval, 15000},
  };
  ASSERT_EQ(S_OK, sender_->put_ProxyMode(2));  // the proxy port field takes input only then
  lumora::PropertyFramePage& page = OpenSenderPage();
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " typed \"" + c.typed + "\"");
    TypeAndLeave(page, c.id, c.typed, kMaskText);
    // No row expects -99, so a getter that writes nothing fails the comparison.
    LONG kept = -99;
    (sender_->*c.get)(&kept);
    EXPECT_EQ(kept, c.kept);
    // The field may now differ from the filter: a step mode typed as "7" stays on show while the
    // filter holds 2.
    EXPECT_EQ(Shown(page, c.id), c.typed);
  }
}

TEST_P(SenderPage, PlaySpeedIsReadAsAFloatingPointNumber) {
  // The rows build on one another: "0.5" and "x" are not taken and leave the 2.0 that stood after
  // the first row, while "200" is taken as it is.
  const std::pair<const char*, double> cases[] = {{"2.7", 2.0}, {"0.5", 2.0}, {"x", 2.0}, {"200", 200.0}};
  lumora::PropertyFramePage& page = OpenSenderPage();
  for (const auto& [typed, kept] : cases) {
    TypeAndLeave(page, kSpeed, typed, kMaskText);
    double speed = 0.0;
    sender_->get_PlaySpeed(&speed);
    EXPECT_EQ(speed, kept) << typed;
  }
}

TEST_P(SenderPage, ProxyRadioButtonsSetTheModeAndEnableTheProxyFieldsOnlyForANamedProxy) {
  // The named proxy comes before both other modes, so each of them has to disable fields that were
  // enabled a moment earlier.
  const std::pair<int, LONG> cases[] = {{kProxyNamed, 2}, {kProxySystem, 0}, {kProxyNamed, 2}, {kProxyDirect, 1}};
  lumora::PropertyFramePage& page = OpenSenderPage();
  lumora::DialogDriver driver = page.Driver();
  EXPECT_FALSE(driver.ReadBack(kProxyHost)->enabled);
  for (const auto& [id, mode] : cases) {
    const int dirtyBefore = page.dirty_count();
    ASSERT_TRUE(driver.Click(id));
    LONG kept = -1;
    sender_->get_ProxyMode(&kept);
    EXPECT_EQ(kept, mode) << id;
    EXPECT_EQ(driver.ReadBack(id)->checked, BST_CHECKED) << id;
    EXPECT_EQ(driver.ReadBack(kProxyHost)->enabled, mode == 2) << id;
    EXPECT_EQ(driver.ReadBack(kProxyPort)->enabled, mode == 2) << id;
    EXPECT_GT(page.dirty_count(), dirtyBefore) << id;
  }
}

TEST_P(SenderPage, DirectionRadioButtonsSetThePlayDirection) {
  lumora::PropertyFramePage& page = OpenSenderPage();
  // Each direction differs from the one before, so a click that wrote nothing would leave the
  // previous value and fail. The type is spelled out once; the list takes its element type from
  // that first pair.
  for (const auto& [id, direction] : {std::pair{kDirection2, 2}, {kDirection0, 0}, {kDirection1, 1}}) {
    ASSERT_TRUE(page.Driver().Click(id));
    LONG kept = -1;
    sender_->get_PlayDirection(&kept);
    EXPECT_EQ(kept, direction) << id;
  }
}

// Each button's command with its argument, in a fixed order; the black-and-white choice is
// sent only by its button, as the index of the selected choice.
TEST_P(SenderPage, EveryButtonCallsItsCommand) {
  lumora::PropertyFramePage& page = OpenSenderPage();
  lumora::DialogDriver driver = page.Driver();
  // The arguments are typed first because the buttons below pick them up from the fields. The mask
  // field is left towards the camera id field, since it cannot hand the focus to itself.
  TypeAndLeave(page, kStartTime, "2024/03/01 12:30:00", kMaskText);
  TypeAndLeave(page, kMaskText, "01100000000000000000000000000000", kCameraId);
  TypeAndLeave(page, kCameraId, "Gate 2", kMaskText);
  // 11058 is the fourth choice counted from 11055, which makes its index 3. Button 11007 sends it
  // as "put_BlackWhite 3".
  ASSERT_TRUE(driver.Click(11058));
  EXPECT_TRUE(filter_->calls.empty()) << "fields without a setting and the choice call nothing";
  // The texts have the form RecordingReceiver::Record writes: the command, then a space and the
  // argument if there is one.
  const std::pair<int, const char*> buttons[] = {
      {11002, "Login"},
      {11003, "Logout"},
      {1001, "StartLive"},
      {1002, "StopLive"},
      {11071, "put_Mask 01100000000000000000000000000000"},
      {11004, "PlayRecorded 2024/03/01 12:30:00"},
      {11005, "StopPlay 0"},
      {11008, "PausePlay"},
      {11009, "StepForward"},
      {11010, "StepBackward"},
      {11011, "ResumePlay"},
      {11063, "PlayFromPicture 0"},
      {11064, "PlayFromPictureAlt 0"},
      {11012, "ResetFrameQueue"},
      {11013, "ResetFrameInfo"},
      {11006, "put_CameraId Gate 2"},
      {11007, "put_BlackWhite 3"},
  };
  for (const auto& [id, call] : buttons) {
    // The list is emptied before each click, so comparing it with a single entry also shows that
    // the button calls nothing else.
    filter_->calls.clear();
    ASSERT_TRUE(driver.Click(id)) << id;
    EXPECT_EQ(filter_->calls, std::vector<std::string>{call}) << id;
  }
}

// The recording filter both stores the value and lists the call, so the test can check the running
// state after each press and the arguments 1 and 0 in their order.
TEST_P(SenderPage, AliveCheckButtonPressedTwiceStartsThenStopsTheCheck) {
  lumora::PropertyFramePage& page = OpenSenderPage();
  ASSERT_TRUE(page.Driver().Click(11070));
  EXPECT_EQ(filter_->aliveRunning, 1);
  ASSERT_TRUE(page.Driver().Click(11070));
  EXPECT_EQ(filter_->aliveRunning, 0);
  EXPECT_EQ(filter_->calls, (std::vector<std::string>{"put_AliveCheck 1", "put_AliveCheck 0"}));
}

// A field without a setting of its own still marks the page changed when it is left.
TEST_P(SenderPage, OtherCommandsMarkThePageChanged) {
  lumora::PropertyFramePage& page = OpenSenderPage();
  // Drops whatever was recorded while the page opened, so the later checks see only what leaving
  // the field and Apply cause.
  filter_->calls.clear();
  ASSERT_TRUE(page.Driver().Type(kCameraId, "7"));
  const int dirtyBefore = page.dirty_count();
  ASSERT_TRUE(page.Driver().Focus(kMaskText));
  EXPECT_GT(page.dirty_count(), dirtyBefore);
  EXPECT_EQ(S_OK, page.page()->IsPageDirty());
  EXPECT_TRUE(filter_->calls.empty()) << "the field has no setting: leaving it writes nothing";
  // Every change went to the filter when it was made: Apply has nothing left to write and
  // leaves the page clean.
  EXPECT_EQ(S_OK, page.Apply());
  EXPECT_TRUE(filter_->calls.empty());
  EXPECT_EQ(S_FALSE, page.page()->IsPageDirty());
}

// Closing the frame while the page is shown deactivates and disconnects it; the filter is
// left with only the test's reference.
TEST_P(SenderPage, ClosingTheFrameLetsGoOfTheFilter) {
  OpenSenderPage();
  frame_.Close();
  // Release returns the count that remains after the extra AddRef is undone. 1 is the reference
  // taken in SetUp; a page that still held the filter would raise it. TearDown then closes the
  // frame again and releases that last reference.
  IUnknown* object = static_cast<IBaseFilter*>(filter_);
  object->AddRef();
  EXPECT_EQ(object->Release(), 1u);
}

// Runs each test of the suite once per build, with BuildName supplying the last part of the test's
// name.
INSTANTIATE_TEST_SUITE_P(BothBuilds, SenderPage, ::testing::Values(Build::kRecorder, Build::kCamera), BuildName);

}  // namespace
}  // namespace jpegpagetest
