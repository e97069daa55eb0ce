/*
 * Gives each page test a fresh filter of the build named by the test parameter and drives its
 * property pages through a headless frame. SetUp redirects the registry, starts COM, registers the
 * page classes and creates the filter, in that order; TearDown closes the frame first, then lets
 * go of the filter, the module and COM. The other helpers act on an open page or call the filter
 * through its interfaces.
 */
#include "rtp_page_fixture.h"

#include <winreg.h>

#include "lumora/class_ids.h"
#include "page_driving.h"

namespace rtp_page_test {

std::string BuildName(const ::testing::TestParamInfo<Build>& info) {
  return info.param == Build::kRecorder ? "Recorder" : "Camera";
}

RecordingReceiver::RecordingReceiver(::rtp_page_test::Build build, HRESULT* phr)
    : CRtpReceiverFilter(build == ::rtp_page_test::Build::kRecorder ? RecorderRtpReceiverBuild() : CameraRtpReceiverBuild(), nullptr,
                         phr) {}

// Record("put_Interval", "5") stores "put_Interval 5"; an empty argument leaves the bare name.
HRESULT RecordingReceiver::Record(const std::string& name, const std::string& argument) {
  calls.push_back(argument.empty() ? name : name + " " + argument);
  return S_OK;
}

STDMETHODIMP RecordingReceiver::put_HttpSender(LONG on) {
  // Other values are recorded too but leave the state as it was.
  if (on == 0 || on == 1) httpActive = on;
  return Record("put_HttpSender", std::to_string(on));
}

STDMETHODIMP RecordingReceiver::get_HttpActive(LONG* active) {
  *active = httpActive;
  return S_OK;
}

void PageTest::SetUp() {
  // Must come before the registration, which would otherwise write outside the test's own hive.
  lumora::platform::SetRegistryPathForTesting(folder_.path() + "/registry.hive");
  CoInitialize(nullptr);
  module_ = std::make_unique<lumora::test::RegisteredModule>(std::initializer_list<CLSID>{
      CLSID_RtpReceiverPropertyPageRtp, CLSID_RtpReceiverPropertyPageRtcp, CLSID_RtpReceiverPropertyPageLog,
      CLSID_RtpReceiverPropertyPageHttp, CLSID_RtpReceiverPropertyPageRtpCam, CLSID_RtpReceiverPropertyPageRtcpCam,
      CLSID_RtpReceiverPropertyPageLogCam, CLSID_RtpReceiverPropertyPageHttpCam});
  ASSERT_TRUE(module_->ok()) << LUMORA_MODULE_PATH;
  HRESULT hr = S_OK;
  filter_ = new RecordingReceiver(GetParam(), &hr);
  // The filter starts without a reference; this one keeps it alive, and the interface pointers
  // below only borrow it.
  static_cast<IBaseFilter*>(filter_)->AddRef();
  ASSERT_EQ(hr, S_OK);
  receiver_ = filter_;
  sender_ = filter_;
  log_ = filter_;
}

void PageTest::TearDown() {
  frame_.Close();
  // Null if SetUp stopped before creating the filter.
  if (filter_ != nullptr) static_cast<IBaseFilter*>(filter_)->Release();
  filter_ = nullptr;
  module_.reset();
  CoUninitialize();
  lumora::platform::SetRegistryPathForTesting("");
}

lumora::PropertyFramePage& PageTest::Open(size_t index) {
  return lumora::test::OpenPage(frame_, static_cast<IBaseFilter*>(filter_), 4, index);
}

void PageTest::TypeAndLeave(lumora::PropertyFramePage& page, int id, const std::string& text, int next) {
  lumora::test::TypeAndLeave(page, id, text, next);
}

void PageTest::Click(lumora::PropertyFramePage& page, int id) { ASSERT_TRUE(page.Driver().Click(id)) << id; }

std::string PageTest::Shown(lumora::PropertyFramePage& page, int id) { return lumora::test::ShownText(page, id); }

bool PageTest::Enabled(lumora::PropertyFramePage& page, int id) {
  const auto state = page.Driver().ReadBack(id);
  return state.has_value() && state->enabled;
}

int PageTest::Checked(lumora::PropertyFramePage& page, int id) {
  const auto state = page.Driver().ReadBack(id);
  // -1 is neither BST_UNCHECKED nor BST_CHECKED, so a missing control fails both expectations.
  return state.has_value() ? state->checked : -1;
}

std::string PageTest::Text(HRESULT (STDMETHODCALLTYPE ILiveHTTP_Sender::*get)(char*)) {
  char text[256] = {};
  (sender_->*get)(text);
  return text;
}

void PageTest::SetText(HRESULT (STDMETHODCALLTYPE ILiveHTTP_Sender::*put)(char*), const std::string& text) {
  // The setters take a non-const char*, hence a writable copy.
  std::string copy = text;
  ASSERT_EQ((sender_->*put)(copy.data()), S_OK) << text;
}

}  // namespace rtp_page_test
