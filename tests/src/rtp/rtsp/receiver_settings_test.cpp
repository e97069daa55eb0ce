// The receiver's settings through IRTSPReceiver: bounds and defaults, the texts' rules, the
// refusals while delivering, the start's answers from the start status and the device
// parameters, and the interfaces and page it names.
#include <gtest/gtest.h>

#include <objbase.h>

#include <string>

#include "lumora/class_ids.h"
#include "lumora/rtsp_receiver.h"
#include "rtp/rtsp/rtsp_receiver.h"
#include "rtp/rtsp/rtsp_setting_texts.h"
#include "rtsp_library.h"  // WaitFor

namespace {

// Holds one receiver outside any graph. filter_ owns the single reference; receiver_ is the same
// object seen through its settings interface and takes no reference of its own, so it must not be
// used after TearDown.
class ReceiverSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    HRESULT hr = S_OK;
    filter_ = static_cast<CRTSPReceiver*>(CRTSPReceiver::CreateInstance(nullptr, &hr));
    ASSERT_EQ(hr, S_OK);
    ASSERT_NE(filter_, nullptr);
    // A new base-class object starts with a count of zero, so this takes the reference that
    // TearDown gives back.
    filter_->NonDelegatingAddRef();
    receiver_ = filter_;
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when there may be no filter to
    // release.
    if (filter_ != nullptr) filter_->NonDelegatingRelease();
  }

  CRTSPReceiver* filter_ = nullptr;
  IRTSPReceiver* receiver_ = nullptr;
};

using Getter = HRESULT (STDMETHODCALLTYPE IRTSPReceiver::*)(LONG*);
using Putter = HRESULT (STDMETHODCALLTYPE IRTSPReceiver::*)(LONG);

// One row drives a put/get pair through member pointers, so the same checks run for each numeric
// setting. Both bounds are inclusive.
struct NumberSetting {
  const char* name;
  Putter put;
  Getter get;
  // What a fresh receiver reports before any put.
  LONG defaultValue;
  LONG low;   // the lowest value taken
  LONG high;  // the highest value taken
};

const NumberSetting kNumbers[] = {
    {"TransportMode", &IRTSPReceiver::put_TransportMode, &IRTSPReceiver::get_TransportMode, 0, 0, 2},
    {"Timeout", &IRTSPReceiver::put_Timeout, &IRTSPReceiver::get_Timeout, 30, 1, 90},
    {"RetryCount", &IRTSPReceiver::put_RtspRetryCount, &IRTSPReceiver::get_RtspRetryCount, 2, -1, 255},
    {"RetryInterval", &IRTSPReceiver::put_RtspRetryInterval, &IRTSPReceiver::get_RtspRetryInterval, 10, 0, 600},
    {"RtspPort", &IRTSPReceiver::put_RtspPort, &IRTSPReceiver::get_RtspPort, 554, 0, 65535},
    {"TunnelHttpPort", &IRTSPReceiver::put_TunnelHttpPort, &IRTSPReceiver::get_TunnelHttpPort, 80, 0, 65535},
    {"HealthCheck", &IRTSPReceiver::put_HealthCheckInterval, &IRTSPReceiver::get_HealthCheckInterval, 30, 1, 2147483},
    {"ProxyMode", &IRTSPReceiver::put_RtspProxyMode, &IRTSPReceiver::get_RtspProxyMode, 0, 0, 2},
    {"ProxyPort", &IRTSPReceiver::put_RtspProxyPort, &IRTSPReceiver::get_RtspProxyPort, 80, 0, 65535},
    {"Codec", &IRTSPReceiver::put_Codec, &IRTSPReceiver::get_Codec, 1, 1, 2},
    {"StreamNumber", &IRTSPReceiver::put_StreamNumber, &IRTSPReceiver::get_StreamNumber, 1, 1, 4},
    {"RtspFlag", &IRTSPReceiver::put_RtspFlag, &IRTSPReceiver::get_RtspFlag, 0, 0, 1},
};

TEST_F(ReceiverSettings, NumbersHaveTheirDefaultsAndBounds) {
  for (const NumberSetting& s : kNumbers) {
    // -99 is no row's default, so a getter that returns S_OK without writing the value is caught
    // by the comparison below.
    LONG value = -99;
    EXPECT_EQ((receiver_->*s.get)(&value), S_OK) << s.name;
    EXPECT_EQ(value, s.defaultValue) << s.name;
    // The order matters: low first, high last, so that high is the stored value when the refusals
    // below are checked.
    for (LONG taken : {s.low, s.high}) {
      EXPECT_EQ((receiver_->*s.put)(taken), S_OK) << s.name << " " << taken;
      (receiver_->*s.get)(&value);
      EXPECT_EQ(value, taken) << s.name;
    }
    // The nearest values outside the range: for Timeout (1 to 90) these are 0 and 91, for
    // RetryCount (-1 to 255) they are -2 and 256.
    for (LONG refused : {s.low - 1, s.high + 1}) {
      EXPECT_EQ((receiver_->*s.put)(refused), E_FAIL) << s.name << " " << refused;
      (receiver_->*s.get)(&value);
      EXPECT_EQ(value, s.high) << s.name << ": a refused value changes nothing";
    }
  }
}

TEST_F(ReceiverSettings, ConnectionTypeThreeIsDirectFourTunnelled) {
  LONG type = 0;
  EXPECT_EQ(receiver_->get_ConnectionType(&type), S_OK);
  EXPECT_EQ(type, 3);
  EXPECT_EQ(receiver_->put_ConnectionType(2), E_FAIL);
  EXPECT_EQ(receiver_->put_ConnectionType(4), S_OK);
  receiver_->get_ConnectionType(&type);
  EXPECT_EQ(type, 4);
  // The put must also reach the shared state, since that is where the session thread finds its
  // tunnel flag.
  EXPECT_EQ(filter_->Shared()->tunnel, 1);
}

TEST(SettingTexts, ServerAddressLosesItsPort) {
  // A port is cut only where it can be told from the address. Brackets end an IPv6 address, so
  // "[2001:db8::1]:554" loses ":554", while the bare "2001:db8::1" stays whole although it too
  // ends in a colon and a digit. "host:" loses its colon even with no digits after it.
  const std::pair<const char*, const char*> cases[] = {
      {"192.0.2.7:8554", "192.0.2.7"},   {"[2001:db8::1]:554", "[2001:db8::1]"}, {"2001:db8::1", "2001:db8::1"},
      {"camera.example", "camera.example"}, {"[fe80::1%eth0]", "[fe80::1%eth0]"}, {"host:", "host"},
  };
  for (const auto& [given, kept] : cases) EXPECT_EQ(ServerAddressWithoutPort(given), kept) << given;
  EXPECT_EQ(PathWithoutTrailingSlash("/live/"), "/live");
  // A single slash is taken off, not the whole run of them.
  EXPECT_EQ(PathWithoutTrailingSlash("/live//"), "/live/");
  // Codec 1 with stream 1 gives a name without a number, while codec 2 with stream 3 carries the
  // stream as "_3". A codec or stream outside the settings' ranges (codec 3, stream 5) gives an
  // empty name.
  EXPECT_EQ(RtspModeParameterName(1, 1), "sRtspMode_mpeg");
  EXPECT_EQ(RtspModeParameterName(2, 3), "sRtspMode_h264_3");
  EXPECT_EQ(RtspModeParameterName(3, 1), "");
  EXPECT_EQ(RtspModeParameterName(2, 5), "");
}

TEST_F(ReceiverSettings, TextsAreStoredByTheirRules) {
  // Shared by the getters below; 256 bytes hold the longest text expected here, 255 characters and
  // the terminator.
  char text[256] = {};
  char address[] = "[2001:db8::1]:554";
  EXPECT_EQ(receiver_->put_ServerAddress(address), S_OK);
  receiver_->get_ServerAddress(text);
  EXPECT_STREQ(text, "[2001:db8::1]");
  EXPECT_EQ(receiver_->put_ServerAddress(nullptr), E_FAIL);
  // No path has been put yet, so this reads the default.
  receiver_->get_RtspPath(text);
  EXPECT_STREQ(text, "/MediaInput/mpeg4");
  char path[] = "/live/";
  char empty[] = "";
  EXPECT_EQ(receiver_->put_RtspPath(path), S_OK);
  // Refused without touching the stored path: the read below still finds "/live", which is
  // "/live/" without its slash.
  EXPECT_EQ(receiver_->put_RtspPath(empty), E_FAIL);
  receiver_->get_RtspPath(text);
  EXPECT_STREQ(text, "/live");
  // A text that is too long is cut, not refused: of 300 characters 255 are kept and the put still
  // answers S_OK.
  std::string longText(300, 'x');
  EXPECT_EQ(receiver_->put_RtspProxyAddress(longText.data()), S_OK);
  receiver_->get_RtspProxyAddress(text);
  EXPECT_EQ(std::string(text), std::string(255, 'x'));
  char noPercent[] = "-suffix";
  char withPercent[] = "%25eth0";
  // The valid suffix goes in first, so that the empty text read later shows a clearing and not a
  // suffix that was never set.
  EXPECT_EQ(receiver_->put_HostSuffix(withPercent), S_OK);
  receiver_->get_HostSuffix(text);
  EXPECT_STREQ(text, "%25eth0");
  EXPECT_EQ(receiver_->put_HostSuffix(noPercent), S_OK);
  receiver_->get_HostSuffix(text);
  EXPECT_STREQ(text, "") << "a suffix without '%' clears the stored one";
  // Null pointers and a null window are answered with E_FAIL here, not E_POINTER.
  EXPECT_EQ(receiver_->get_HostSuffix(nullptr), E_FAIL);
  EXPECT_EQ(receiver_->get_StreamNumber(nullptr), E_FAIL);
  EXPECT_EQ(receiver_->put_RtspNotifyWindow(nullptr), E_FAIL);
}

TEST_F(ReceiverSettings, AccountNeedsBothTextsExceptInModeZero) {
  char user[] = "viewer";
  char password[] = "Se1cret";
  char empty[] = "";
  char gotUser[256] = {};
  char gotPassword[256] = {};
  LONG mode = -1;
  // Modes 1 and 2 are refused when either text is empty or null, and mode 4 is refused even with
  // both texts given.
  EXPECT_EQ(receiver_->put_Account(user, empty, 1), E_FAIL);
  EXPECT_EQ(receiver_->put_Account(nullptr, password, 2), E_FAIL);
  EXPECT_EQ(receiver_->put_Account(user, password, 4), E_FAIL);
  EXPECT_EQ(receiver_->put_Account(user, password, 2), S_OK);
  // Mode 0 changes only the mode. Neither the empty nor the null texts replace "viewer" and its
  // password, as the read below shows.
  EXPECT_EQ(receiver_->put_Account(empty, empty, 0), S_OK);
  EXPECT_EQ(receiver_->put_Account(nullptr, nullptr, 0), S_OK);
  EXPECT_EQ(receiver_->get_Account(gotUser, gotPassword, &mode), S_OK);
  EXPECT_STREQ(gotUser, "viewer") << "empty texts keep the stored ones";
  EXPECT_STREQ(gotPassword, "Se1cret");
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(receiver_->get_Account(gotUser, nullptr, &mode), E_FAIL);
}

TEST_F(ReceiverSettings, EveryPutButTheSecureOnesIsRefusedWhileDelivering) {
  // Written by hand, so the refusals can be tested without a server or a real delivery.
  filter_->Shared()->state = kRtspDelivering;
  // The low bound is a value the put takes in the idle state, so a refusal here can only come from
  // the state.
  for (const NumberSetting& s : kNumbers) EXPECT_EQ((receiver_->*s.put)(s.low), E_FAIL) << s.name;
  char text[] = "192.0.2.9";
  char path[] = "/other";
  char status[] = "0";
  char suffix[] = "%1";
  char user[] = "u";
  EXPECT_EQ(receiver_->put_ConnectionType(4), E_FAIL);
  EXPECT_EQ(receiver_->put_ServerAddress(text), E_FAIL);
  EXPECT_EQ(receiver_->put_RtspProxyAddress(text), E_FAIL);
  EXPECT_EQ(receiver_->put_RtspPath(path), E_FAIL);
  EXPECT_EQ(receiver_->put_StartStatus(status), E_FAIL);
  EXPECT_EQ(receiver_->put_HostSuffix(suffix), E_FAIL);
  EXPECT_EQ(receiver_->put_Account(user, user, 1), E_FAIL);
  // The handle is made up but not null, because a null window is refused in any state and would
  // prove nothing here.
  EXPECT_EQ(receiver_->put_RtspNotifyWindow(reinterpret_cast<HWND>(1)), E_FAIL);
  EXPECT_EQ(receiver_->put_SecureMode(1), S_OK);
  EXPECT_EQ(receiver_->put_SecureHandle(nullptr), S_OK);
  // Refused for its value: the secure mode is still checked while delivering, though the state
  // does not block it.
  EXPECT_EQ(receiver_->put_SecureMode(2), E_FAIL);
  char kept[256] = {};
  receiver_->get_ServerAddress(kept);
  // The address was never set before, so an empty text shows that the refused put stored nothing.
  EXPECT_STREQ(kept, "");
  // TearDown then releases a receiver that no longer claims to be delivering.
  filter_->Shared()->state = kRtspIdle;
}

// The start's answer (a start that is asked for fails at once here: no server is set).
struct StartRow {
  const char* status;
  LONG codec;
  LONG stream;
  // Null stands for an empty parameter text.
  const char* parameters;
  HRESULT answer;
};

TEST_F(ReceiverSettings, StartLiveAnswersFromTheStartStatusAndTheDeviceParameters) {
  // A status from -1 to -4 is answered with itself minus 10, so "-2" gives -12; "-5" and "0" let
  // the start go ahead. With "0", a mode parameter of 0 for the chosen codec and stream gives -15.
  // All rows use one receiver, so the row with "=1" also needs its text to replace the "=0" parsed
  // just before.
  const StartRow rows[] = {
      {"-2", 1, 1, nullptr, -12},
      {"-1", 1, 1, nullptr, -11},
      {"-4", 1, 1, nullptr, -14},
      {"-5", 1, 1, nullptr, 0},
      {"0", 2, 3, "sRtspMode_h264_3=0\r\n", -15},
      {"0", 2, 3, "sRtspMode_h264_3=1\r\n", 0},
      {"0", 1, 1, "other=1\n", 0},  // the parameter is not there: started
      {"0", 1, 1, nullptr, 0},
  };
  // Without retries, a row's failed start does not run on into the rows after it.
  receiver_->put_RtspRetryCount(0);
  for (const StartRow& row : rows) {
    char status[16];
    std::snprintf(status, sizeof status, "%s", row.status);
    ASSERT_EQ(receiver_->put_StartStatus(status), S_OK);
    // Codec and stream choose which parameter the start looks up: 2 and 3 lead to
    // sRtspMode_h264_3.
    receiver_->put_Codec(row.codec);
    receiver_->put_StreamNumber(row.stream);
    std::string parameters = row.parameters != nullptr ? row.parameters : "";
    receiver_->ParseParameters(parameters.data(), static_cast<LONG>(parameters.size()));
    EXPECT_EQ(receiver_->StartLive(), row.answer) << row.status << " " << (row.parameters ? row.parameters : "");
  }
  char stopped[] = "-3";
  receiver_->put_StartStatus(stopped);
  EXPECT_EQ(receiver_->StartLive(), -13);
}

TEST_F(ReceiverSettings, ParametersKeepTheirFirstValue) {
  char key[] = "a";
  char missing[] = "z";
  char value[256] = {};
  // Compare the same call further down: an empty map is answered before the key is looked at, so a
  // null key gives S_FALSE here and E_FAIL once something has been parsed.
  EXPECT_EQ(receiver_->GetParameter(nullptr, value), S_FALSE) << "an empty map answers S_FALSE";
  // The key "a" comes twice in one text; the later 9 must not replace the 1.
  std::string text = "a=1\nb=2\na=9";
  EXPECT_EQ(receiver_->ParseParameters(text.data(), static_cast<LONG>(text.size())), S_OK);
  EXPECT_EQ(receiver_->GetParameter(key, value), S_OK);
  EXPECT_STREQ(value, "1");
  char b[] = "b";
  EXPECT_EQ(receiver_->GetParameter(b, value), S_OK);
  EXPECT_STREQ(value, "2");
  EXPECT_EQ(receiver_->GetParameter(missing, value), S_FALSE);
  EXPECT_EQ(receiver_->GetParameter(nullptr, value), E_FAIL);
  EXPECT_EQ(receiver_->ParseParameters(nullptr, 5), S_OK);
  EXPECT_EQ(receiver_->GetParameter(key, value), S_OK) << "a null text changes nothing";
}

TEST_F(ReceiverSettings, InterfacesAndThePage) {
  IRTSPReceiver* asked = nullptr;
  EXPECT_EQ(filter_->NonDelegatingQueryInterface(IID_IRTSPReceiver, reinterpret_cast<void**>(&asked)), S_OK);
  // Gives back only the reference the query added; the fixture keeps its own.
  asked->Release();
  ISpecifyPropertyPages* pages = nullptr;
  ASSERT_EQ(filter_->NonDelegatingQueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages)), S_OK);
  CAUUID named{};
  EXPECT_EQ(pages->GetPages(&named), S_OK);
  // Fatal on purpose, since the next check reads the first element.
  ASSERT_EQ(named.cElems, 1u);
  EXPECT_EQ(named.pElems[0], CLSID_RtspReceiverPropertyPage);
  // The page array is allocated by GetPages and belongs to the caller, who frees it with the COM
  // allocator.
  CoTaskMemFree(named.pElems);
  EXPECT_EQ(pages->GetPages(nullptr), E_POINTER);
  pages->Release();
  EXPECT_EQ(filter_->GetPinCount(), 2);
  EXPECT_EQ(std::u16string(filter_->VideoPin()->Name()), u"RTP Video");
  EXPECT_EQ(std::u16string(filter_->AudioPin()->Name()), u"RTP Audio");
}

}  // namespace
