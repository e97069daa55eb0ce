// "RTSP Receiver Property Page" in the headless property frame, created from the registered
// module as a host's frame creates it: it shows the filter's settings (never the password),
// its fields take no typing, Refresh shows what changed, and Apply writes nothing.
#include <gtest/gtest.h>

#include <property_frame.h>
#include <winreg.h>

#include <memory>
#include <string>

#include "lumora/class_ids.h"
#include "rtp/rtsp/pages/rtsp_receiver_properties.h"
#include "rtp/rtsp/rtsp_receiver.h"
#include "registered_module.h"
#include "scoped_temp_folder.h"

namespace {

using Page = CRTSPReceiverProperties;

// The filter is created directly from its class, while the page comes through the registered
// module. Each test sets the filter up through receiver_ and reads the result from the page's
// controls.
class ReceiverPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the module is registered, so that its entries go to a hive in the temporary
    // folder.
    lumora::platform::SetRegistryPathForTesting(folder_.path() + "/registry.hive");
    CoInitialize(nullptr);
    module_ = std::make_unique<lumora::test::RegisteredModule>(std::initializer_list<CLSID>{CLSID_RtspReceiverPropertyPage});
    ASSERT_TRUE(module_->ok()) << LUMORA_MODULE_PATH;
    HRESULT hr = S_OK;
    filter_ = static_cast<CRTSPReceiver*>(CRTSPReceiver::CreateInstance(nullptr, &hr));
    ASSERT_EQ(hr, S_OK);
    // CreateInstance hands back an object with a reference count of zero, as DirectShow's base
    // classes do; this takes the fixture's own reference, which TearDown releases.
    static_cast<IBaseFilter*>(filter_)->AddRef();
    // A second view of the same object without a reference of its own, valid only as long as
    // filter_ is.
    receiver_ = filter_;
  }
  // Undone in reverse: the frame lets go of its page before the filter is released, and the module
  // goes only after both, while COM is still initialized.
  void TearDown() override {
    frame_.Close();
    // Null when SetUp stopped at a failed assertion, since TearDown runs even then.
    if (filter_ != nullptr) static_cast<IBaseFilter*>(filter_)->Release();
    module_.reset();
    CoUninitialize();
    lumora::platform::SetRegistryPathForTesting("");
  }

  // Uses EXPECT because the fatal ASSERT macros work only in functions returning void.
  lumora::PropertyFramePage& Open() {
    EXPECT_EQ(frame_.OpenFor(static_cast<IBaseFilter*>(filter_)), S_OK);
    EXPECT_EQ(frame_.page_count(), 1u);
    lumora::PropertyFramePage& page = frame_.page(0);
    EXPECT_EQ(page.Activate(), S_OK);
    return page;
  }

  // A missing control yields a text with its id, so the comparison fails with a readable message
  // instead of reading an empty optional.
  static std::string Shown(lumora::PropertyFramePage& page, int id) {
    const auto state = page.Driver().ReadBack(id);
    return state.has_value() ? state->text : "<no control " + std::to_string(id) + ">";
  }

  // Declared first and so destroyed last, after the members that may still use files in it.
  lumora::test::TempFolder folder_{"lumora-rtsp-page-"};
  std::unique_ptr<lumora::test::RegisteredModule> module_;
  lumora::PropertyFrame frame_;
  CRTSPReceiver* filter_ = nullptr;
  IRTSPReceiver* receiver_ = nullptr;
};

TEST_F(ReceiverPage, ShowsTheSettingsButNeverThePassword) {
  // Address and path are given in a form the filter tidies: the page is expected to show the
  // address without ":8554" and the path without its closing slash.
  char address[] = "192.0.2.7:8554";
  char path[] = "/live/";
  char user[] = "viewer";
  char password[] = "Se1cret";
  char proxy[] = "proxy.example";
  ASSERT_EQ(receiver_->put_ServerAddress(address), S_OK);
  ASSERT_EQ(receiver_->put_RtspPort(8554), S_OK);
  ASSERT_EQ(receiver_->put_RtspPath(path), S_OK);
  ASSERT_EQ(receiver_->put_ConnectionType(4), S_OK);
  ASSERT_EQ(receiver_->put_TunnelHttpPort(8080), S_OK);
  ASSERT_EQ(receiver_->put_TransportMode(2), S_OK);
  ASSERT_EQ(receiver_->put_Timeout(7), S_OK);
  ASSERT_EQ(receiver_->put_RtspRetryCount(-1), S_OK);
  ASSERT_EQ(receiver_->put_RtspRetryInterval(45), S_OK);
  ASSERT_EQ(receiver_->put_HealthCheckInterval(5), S_OK);
  ASSERT_EQ(receiver_->put_Codec(2), S_OK);
  ASSERT_EQ(receiver_->put_StreamNumber(3), S_OK);
  ASSERT_EQ(receiver_->put_Account(user, password, 1), S_OK);
  ASSERT_EQ(receiver_->put_RtspProxyMode(2), S_OK);
  ASSERT_EQ(receiver_->put_RtspProxyAddress(proxy), S_OK);
  ASSERT_EQ(receiver_->put_RtspProxyPort(3128), S_OK);
  // Opened only after the setters, so the page has to pick up the values by itself, without
  // Refresh.
  lumora::PropertyFramePage& page = Open();
  EXPECT_EQ(page.title(), u"RTSP Receiver");
  EXPECT_EQ(Shown(page, Page::kServerEdit), "192.0.2.7");
  EXPECT_EQ(Shown(page, Page::kRtspPortEdit), "8554");
  EXPECT_EQ(Shown(page, Page::kPathEdit), "/live");
  EXPECT_EQ(Shown(page, Page::kConnectionEdit), "tunnelled through HTTP");
  EXPECT_EQ(Shown(page, Page::kTunnelPortEdit), "8080");
  EXPECT_EQ(Shown(page, Page::kTransportEdit), "TCP interleaved");
  EXPECT_EQ(Shown(page, Page::kTimeoutEdit), "7");
  EXPECT_EQ(Shown(page, Page::kRetriesEdit), "-1");
  EXPECT_EQ(Shown(page, Page::kRetryIntervalEdit), "45");
  EXPECT_EQ(Shown(page, Page::kHealthCheckEdit), "5");
  EXPECT_EQ(Shown(page, Page::kCodecEdit), "H.264");
  EXPECT_EQ(Shown(page, Page::kStreamEdit), "3");
  EXPECT_EQ(Shown(page, Page::kAccountEdit), "Basic, user viewer");
  EXPECT_EQ(Shown(page, Page::kProxyEdit), "proxy.example:3128");
  // Searches the text of each control the driver reads back, not just the account field, so the
  // password can't slip through elsewhere.
  for (const auto& control : page.Driver().ReadBack()) EXPECT_EQ(control.text.find("Se1cret"), std::string::npos);
}

TEST_F(ReceiverPage, RefreshShowsChangesAndApplyWritesNothing) {
  lumora::PropertyFramePage& page = Open();
  EXPECT_EQ(Shown(page, Page::kServerEdit), "");
  EXPECT_EQ(Shown(page, Page::kTransportEdit), "UDP");
  EXPECT_EQ(Shown(page, Page::kConnectionEdit), "direct");
  // The refused "9" matters again below: had it been taken and applied, the time-out would no
  // longer read 30.
  EXPECT_FALSE(page.Driver().Type(Page::kTimeoutEdit, "9")) << "the fields only show";
  char address[] = "camera.example";
  ASSERT_EQ(receiver_->put_ServerAddress(address), S_OK);
  ASSERT_EQ(receiver_->put_TransportMode(1), S_OK);
  // The two settings changed while the page was already open; the click makes it read them again.
  ASSERT_TRUE(page.Driver().Click(Page::kRefreshButton));
  EXPECT_EQ(Shown(page, Page::kServerEdit), "camera.example");
  EXPECT_EQ(Shown(page, Page::kTransportEdit), "UDP, then TCP interleaved");
  EXPECT_EQ(page.Apply(), S_OK);
  LONG timeout = 0;
  receiver_->get_Timeout(&timeout);
  // No setter touched the time-out in this test, so 30 is the filter's default.
  EXPECT_EQ(timeout, 30);
  // S_FALSE means "not dirty" and is itself a success code, so it is compared exactly rather than
  // tested with SUCCEEDED.
  EXPECT_EQ(page.page()->IsPageDirty(), S_FALSE);
  EXPECT_EQ(page.Deactivate(), S_OK);
}

}  // namespace
