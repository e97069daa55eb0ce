// The recorder's sender page driving the real receiver against the simulated recorder, as a
// person at the test console does: settings typed into the fields, then the buttons' commands
// arriving at the device.
#include <gtest/gtest.h>
#include <winreg.h>

#include <property_frame.h>

#include <memory>
#include <string>

#include "devicesim/device_simulator.h"
#include "jpeg/http_receiver/jpeg_http_receiver.h"
#include "lumora/class_ids.h"
#include "module/class_factories.h"
#include "registered_module.h"
#include "scoped_temp_folder.h"

namespace {

using devicesim::DevicePaths;

// Control ids on the sender page. kLogin and kLogout name the URL fields; the buttons that send
// those requests have ids of their own further down.
constexpr int kPort = 11027, kRetryCount = 11031, kRetryInterval = 11032, kTimeout = 11033, kLoginPage = 11019,
              kLogin = 11015, kLogout = 11016, kSettings = 11026, kStream = 11017, kPlayTime = 11039,
              kStopPlay = 11041, kNextFrame = 11061, kAliveUrl = 11023, kStartTime = 11047;
constexpr int kProxyDirect = 11034;
constexpr int kLoginButton = 11002, kLogoutButton = 11003, kPlayButton = 11004, kStopButton = 11005,
              kPauseButton = 11008, kStepButton = 11009, kAliveButton = 11070;

// Joins the three sides of the test: the simulated recorder, the real filter and the filter's open
// property page. Settings and commands go in through the page's controls, and the results are read
// at the device or from the filter.
class SenderPageOnDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry is redirected into the temporary folder before the module is registered, so the
    // page classes are looked up there and not in a shared hive.
    lumora::platform::SetRegistryPathForTesting(folder_.path() + "/registry.hive");
    CoInitialize(nullptr);
    module_ = std::make_unique<lumora::test::RegisteredModule>(
        std::initializer_list<CLSID>{CLSID_JpegHttpSenderPropertyPage, CLSID_JpegHttpReceiverPropertyPage});
    ASSERT_TRUE(module_->ok());
    devicesim::DeviceConfig config;
    config.fps = 10;
    config.width = 160;
    config.height = 120;
    config.distinctPictures = 2;
    device_ = std::make_unique<devicesim::DeviceSimulator>(config);
    ASSERT_TRUE(device_->Start());
    HRESULT hr = S_OK;
    // The factory hands back a CUnknown with no reference counted yet. The cast reaches the filter
    // class, and the AddRef below takes the reference that TearDown gives back.
    CUnknown* object = CreateJpegHttpReceiverQxko(nullptr, &hr);
    ASSERT_EQ(hr, S_OK);
    filter_ = dynamic_cast<CJpegHttpReceiverFilter*>(object);
    ASSERT_NE(filter_, nullptr);
    static_cast<IBaseFilter*>(filter_)->AddRef();
    ASSERT_EQ(S_OK, frame_.OpenFor(static_cast<IBaseFilter*>(filter_)));
    ASSERT_EQ(frame_.page_count(), 2u);
    ASSERT_EQ(S_OK, frame_.page(0).Activate());
  }

  // The frame goes first because its pages hold on to the filter and run code from the module.
  // GoogleTest calls TearDown even after a failed assertion in SetUp, hence the null check.
  void TearDown() override {
    frame_.Close();
    if (filter_ != nullptr) static_cast<IBaseFilter*>(filter_)->Release();
    device_.reset();
    module_.reset();
    CoUninitialize();
    lumora::platform::SetRegistryPathForTesting("");
  }

  // A field is written when it loses the focus, so the focus has to move to a different control:
  // the start time field, or the port when the start time itself was typed.
  void TypeAndLeave(int id, const std::string& text) {
    lumora::DialogDriver driver = frame_.page(0).Driver();
    ASSERT_TRUE(driver.Type(id, text)) << id;
    ASSERT_TRUE(driver.Focus(kStartTime == id ? kPort : kStartTime)) << id;
  }
  void Click(int id) { ASSERT_TRUE(frame_.page(0).Driver().Click(id)) << id; }
  // The filter appends its own arguments with "&", so the typed URL must already carry a "?" part.
  std::string Play(const std::string& command) const { return device_->Url(DevicePaths::kPlay) + "?PLAYCMD=" + command; }
  // The play commands that arrived, in order.
  std::vector<std::string> PlayCommands() const {
    std::vector<std::string> commands;
    for (const auto& request : device_->RequestsFor(DevicePaths::kPlay)) {
      // The 8 skips "PLAYCMD=" itself: from "?PLAYCMD=PLAY&UID=..." this cuts "PLAY". With no "&"
      // after it, the count is larger than the rest and substr stops at the end.
      const size_t at = request.target.find("PLAYCMD=") + 8;
      commands.push_back(request.target.substr(at, request.target.find('&', at) - at));
    }
    return commands;
  }

  lumora::test::TempFolder folder_;
  std::unique_ptr<lumora::test::RegisteredModule> module_;
  std::unique_ptr<devicesim::DeviceSimulator> device_;
  CJpegHttpReceiverFilter* filter_ = nullptr;
  lumora::PropertyFrame frame_;
};

}  // namespace

TEST_F(SenderPageOnDevice, TypedSettingsAndButtonsDriveTheRecorder) {
  // The direct mode sends the requests straight to the simulator, whatever proxy the system has
  // set.
  Click(kProxyDirect);
  TypeAndLeave(kPort, std::to_string(device_->Port()));
  TypeAndLeave(kTimeout, "2");
  TypeAndLeave(kRetryCount, "0");
  TypeAndLeave(kRetryInterval, "0");
  TypeAndLeave(kLoginPage, device_->Url(DevicePaths::kLoginPage));
  TypeAndLeave(kLogin, device_->Url(DevicePaths::kLogin));
  TypeAndLeave(kLogout, device_->Url(DevicePaths::kLogout));
  TypeAndLeave(kSettings, device_->Url(DevicePaths::kSettings));
  TypeAndLeave(kStream, device_->Url(DevicePaths::kLiveStream) + "?CAM=1");
  TypeAndLeave(kPlayTime, Play("PLAY"));
  TypeAndLeave(kStopPlay, Play("STOP"));
  TypeAndLeave(kNextFrame, Play("NEXT"));
  TypeAndLeave(kAliveUrl, device_->Url(DevicePaths::kAlive));

  // Login comes before the play commands because they carry the session it opens. The check
  // follows at once, so the click must return only after the request is done.
  Click(kLoginButton);
  ASSERT_EQ(device_->Sessions().size(), 1u);
  const std::string session = device_->Sessions().front();

  // The start time travels with the play button's command. 2011/03/13 07:06:40 becomes
  // TIMEF=11031307064000: a two-digit year, month, day, hour, minute and second, then two zeros.
  TypeAndLeave(kStartTime, "2011/03/13 07:06:40");
  Click(kPlayButton);
  ASSERT_EQ(PlayCommands(), std::vector<std::string>{"PLAY"});
  EXPECT_NE(device_->RequestsFor(DevicePaths::kPlay).front().target.find("&UID=" + session + "&TIMEF=11031307064000"),
            std::string::npos);
  EXPECT_EQ(device_->PlaybackOf(session).mode, devicesim::PlayMode::kPlaying);
  // Pausing sends nothing to the device, so three further clicks add only NEXT and STOP to the
  // list.
  Click(kPauseButton);
  Click(kStepButton);
  Click(kStopButton);
  EXPECT_EQ(PlayCommands(), (std::vector<std::string>{"PLAY", "NEXT", "STOP"}));
  EXPECT_EQ(device_->PlaybackOf(session).mode, devicesim::PlayMode::kLive);

  LONG alive = 0;
  // The same button switches the check on and then off again.
  Click(kAliveButton);
  ASSERT_EQ(filter_->get_AliveCheck(&alive), S_OK);
  EXPECT_EQ(alive, 1);
  Click(kAliveButton);
  ASSERT_EQ(filter_->get_AliveCheck(&alive), S_OK);
  EXPECT_EQ(alive, 0);

  Click(kLogoutButton);
  EXPECT_TRUE(device_->Sessions().empty());
}
