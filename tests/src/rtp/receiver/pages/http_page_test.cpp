// The HTTP page of both builds in the headless property frame: found on the interface the
// filter answers, filled from the filter with its starting command arguments, every field
// handed to its setter the moment it loses the focus, the proxy and black-and-white radios,
// and every button calling its command.
#include "rtp_page_fixture.h"

namespace rtp_page_test {
namespace {

using S = ILiveHTTP_Sender;

// Ties a control's id to the setter and getter behind it. The member pointers let one loop drive
// every text field through sender_.
struct TextCase {
  int id;
  HRESULT (STDMETHODCALLTYPE S::*put)(char*);
  HRESULT (STDMETHODCALLTYPE S::*get)(char*);
};
const TextCase kTexts[] = {
    {11015, &S::put_LoginUrl, &S::get_LoginUrl},           {11016, &S::put_LogoutUrl, &S::get_LogoutUrl},
    {11017, &S::put_DeviceInfoUrl2, &S::get_DeviceInfoUrl2}, {11018, &S::put_SessionId, &S::get_SessionId},
    {11019, &S::put_LoginPageUrl, &S::get_LoginPageUrl},   {11020, &S::put_LiveStopUrl, &S::get_LiveStopUrl},
    {11021, &S::put_LoginKey, &S::get_LoginKey},           {11022, &S::put_Password, &S::get_Password},
    {11023, &S::put_KeepAlivePath, &S::get_KeepAlivePath}, {11024, &S::put_UserName, &S::get_UserName},
    {11026, &S::put_ParameterUrl, &S::get_ParameterUrl},   {11029, &S::put_ProxyAddress, &S::get_ProxyAddress},
    {11036, &S::put_IntervalUrl, &S::get_IntervalUrl},     {11037, &S::put_DeviceInfoUrl1, &S::get_DeviceInfoUrl1},
    {11038, &S::put_PortParamName, &S::get_PortParamName}, {11039, &S::put_ExtraUrl, &S::get_ExtraUrl},
    {11040, &S::put_CameraIdUrl, &S::get_CameraIdUrl},     {11041, &S::put_BlackWhiteUrl, &S::get_BlackWhiteUrl},
    {11049, &S::put_MaskUrl, &S::get_MaskUrl},
};
// There is no setter here: the number reaches the filter only by being typed into the page, and is
// read back through get.
struct NumberCase {
  int id;
  HRESULT (STDMETHODCALLTYPE S::*get)(LONG*);
  LONG typed;
};
// The typed numbers all differ, so a field wired to another field's setter shows up as a wrong
// value.
const NumberCase kNumbers[] = {
    {11025, &S::get_KeepAliveInterval, 45}, {11027, &S::get_HttpPort, 8080}, {11030, &S::get_ProxyPort, 3128},
    {11031, &S::get_RetryCount, 5},         {11032, &S::get_RetryInterval, 7}, {11033, &S::get_HttpTimeout, 4},
};
constexpr int kPassword = 11022, kMask = 11052, kInterval = 11047, kCameraId = 11043, kStatus = 11001;
constexpr int kProxyNamed = 11035, kProxySystem = 11028, kProxyAddress = 11029, kProxyPort = 11030;
// The position in this array is the mode, not the id: clicking entry 2, id 11045, later yields
// "put_BlackWhite 2". The ids have gaps, so the mode cannot be computed from them.
constexpr int kBlackWhite[] = {11042, 11044, 11045, 11046, 11048};

// The id inside the text makes each field's value unique, so two swapped fields cannot pass.
std::string TextFor(int id) { return "http://dev/" + std::to_string(id) + "?CAM=1"; }

using HttpPage = PageTest;

TEST_P(HttpPage, IsFoundOnTheInterfaceTheFilterAnswers) {
  lumora::PropertyFramePage& page = OpenHttp();
  EXPECT_EQ(page.title(), u"HTTP");
  // The page opened above is closed before the loop activates the pages again, one at a time.
  ASSERT_EQ(S_OK, page.Deactivate());
  // Each of the four connected to its interface of the filter and opens.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(S_OK, frame_.page(i).Activate()) << i;
    EXPECT_EQ(S_OK, frame_.page(i).Deactivate()) << i;
  }
}

TEST_P(HttpPage, FillsItsFieldsFromTheFilterAndStartsWithTheCommandArguments) {
  // The filter is given its values before OpenHttp, because the page is expected to show what the
  // filter held when it opened.
  for (const TextCase& c : kTexts) SetText(c.put, TextFor(c.id));
  ASSERT_EQ(sender_->put_HttpPort(8082), S_OK);
  ASSERT_EQ(sender_->put_RetryCount(-1), S_OK);
  ASSERT_EQ(sender_->put_ProxyMode(2), S_OK);
  lumora::PropertyFramePage& page = OpenHttp();
  for (const TextCase& c : kTexts) {
    // The password's text is not compared; below, only the control's password style is checked.
    if (c.id == kPassword) continue;
    EXPECT_EQ(Shown(page, c.id), TextFor(c.id)) << c.id;
  }
  EXPECT_TRUE(page.Driver().ReadBack(kPassword)->password);
  EXPECT_EQ(Shown(page, 11027), "8082");
  // The retry count of -1 is shown as an unsigned 32-bit number: 0xFFFFFFFF is 4294967295.
  EXPECT_EQ(Shown(page, 11031), "4294967295");
  // Not set by this test, so 30 is the interval the filter starts with.
  EXPECT_EQ(Shown(page, 11025), "30");
  EXPECT_EQ(Checked(page, kProxyNamed), BST_CHECKED);
  EXPECT_TRUE(Enabled(page, kProxyAddress));
  EXPECT_EQ(Shown(page, kMask), "100000000000000000000000");
  EXPECT_EQ(Checked(page, kBlackWhite[0]), BST_CHECKED);
  // The two builds differ here: the camera's field starts with 3, the recorder's is empty.
  EXPECT_EQ(Shown(page, kInterval), GetParam() == Build::kCamera ? "3" : "");
  EXPECT_EQ(Shown(page, kStatus), filter_->Build().filterName);
}

TEST_P(HttpPage, HandsEveryFieldToItsSetterWhenItLosesTheFocus) {
  lumora::PropertyFramePage& page = OpenHttp();
  Click(page, kProxyNamed);  // the proxy fields are editable in mode 2 only
  // Moving the focus to kStatus is what triggers the setter; typing alone would leave the filter
  // unchanged.
  for (const TextCase& c : kTexts) TypeAndLeave(page, c.id, "typed/" + std::to_string(c.id), kStatus);
  for (const NumberCase& c : kNumbers) TypeAndLeave(page, c.id, std::to_string(c.typed), kStatus);
  // Read back only after every field was typed, so a setter that overwrites another field's value
  // is caught too.
  for (const TextCase& c : kTexts) EXPECT_EQ(Text(c.get), "typed/" + std::to_string(c.id)) << c.id;
  for (const NumberCase& c : kNumbers) {
    LONG value = 0;
    // The inner parentheses are required: a call binds tighter than ->*.
    ASSERT_EQ((sender_->*c.get)(&value), S_OK);
    EXPECT_EQ(value, c.typed) << c.id;
  }
  EXPECT_GT(page.dirty_count(), 0);
}

TEST_P(HttpPage, ProxyRadiosSetTheModeAndOpenTheNamedProxysFields) {
  lumora::PropertyFramePage& page = OpenHttp();
  // Checked before any click, so the field is known to start disabled and the click below is what
  // enables it.
  EXPECT_FALSE(Enabled(page, kProxyAddress));
  Click(page, kProxyNamed);
  LONG mode = 0;
  ASSERT_EQ(sender_->get_ProxyMode(&mode), S_OK);
  EXPECT_EQ(mode, 2);
  EXPECT_TRUE(Enabled(page, kProxyAddress));
  EXPECT_TRUE(Enabled(page, kProxyPort));
  // Going back to mode 0 must also disable the fields again, not just change the mode.
  Click(page, kProxySystem);
  ASSERT_EQ(sender_->get_ProxyMode(&mode), S_OK);
  EXPECT_EQ(mode, 0);
  EXPECT_FALSE(Enabled(page, kProxyPort));
}

TEST_P(HttpPage, EveryButtonCallsItsCommand) {
  lumora::PropertyFramePage& page = OpenHttp();
  TypeAndLeave(page, kInterval, "4", kStatus);
  TypeAndLeave(page, kCameraId, "gate", kStatus);
  TypeAndLeave(page, kMask, "0110", kStatus);
  Click(page, kBlackWhite[2]);  // only selects
  // Unlike the fields with setters, these three and the radio are arguments for their buttons:
  // leaving them or selecting one must record no call.
  EXPECT_TRUE(filter_->calls.empty());
  // The clicks follow the order of the expected list. 11050 appears twice because it toggles: the
  // first click sends 1, the second 0.
  for (int button : {11002, 11003, 1001, 1002, 11004, 11005, 11006, 11007, 11051, 11050, 11050}) Click(page, button);
  const std::vector<std::string> expected = {
      "Login",           "Logout",          "GetDeviceInfo",   "SendLiveStop",     "SendExtraRequest",
      "put_Interval 4",  "put_CameraId gate", "put_BlackWhite 2", "put_Mask 0110",   "put_HttpSender 1",
      "put_HttpSender 0",
  };
  // Comparing the whole list also catches an extra call, a missing one or a wrong order.
  EXPECT_EQ(filter_->calls, expected);
}

TEST_P(HttpPage, TheReceptionButtonsStartAndStopTheReceiver) {
  lumora::PropertyFramePage& page = OpenHttp();
  ASSERT_EQ(receiver_->put_Multicast(0), S_OK);
  // The port is derived from the build's value, so the two instances of this test use different
  // ports.
  ASSERT_EQ(receiver_->put_Port(47700 + 2 * static_cast<LONG>(GetParam())), S_OK);
  Click(page, 1003);
  LONG receiving = 0;
  ASSERT_EQ(receiver_->get_Receiving(&receiving), S_OK);
  EXPECT_EQ(receiving, 1);
  Click(page, 1004);
  ASSERT_EQ(receiver_->get_Receiving(&receiving), S_OK);
  EXPECT_EQ(receiving, 0);
}

// Each test above runs once per build; GetParam() tells them apart where their results differ.
INSTANTIATE_TEST_SUITE_P(Builds, HttpPage, ::testing::Values(Build::kRecorder, Build::kCamera), BuildName);

}  // namespace
}  // namespace rtp_page_test
