/*
 * Supplies the shared ground for the page tests: a filter that notes commands instead of carrying
 * them out, and a fixture that opens its property pages in a frame. SetUp registers the page
 * classes of both builds in a temporary registry and creates the filter for the build given as the
 * test parameter. Settings still go through the real filter class, while the overridden commands
 * end up as text in a list the tests compare. TearDown undoes the steps in reverse, closing the
 * frame before the filter and module go.
 */
#include "page_fixture.h"

#include <winreg.h>

#include "jpeg/http_receiver/jpeg_receiver_build.h"
#include "lumora/class_ids.h"
#include "page_driving.h"

namespace jpegpagetest {

std::string BuildName(const ::testing::TestParamInfo<Build>& info) {
  return info.param == Build::kRecorder ? "Recorder" : "Camera";
}

RecordingReceiver::RecordingReceiver(Build build, HRESULT* phr)
    : CJpegHttpReceiverFilter(build == Build::kRecorder ? RecorderReceiverBuild() : CameraReceiverBuild(), nullptr,
                              phr) {}

// Reports success without doing anything, so a button can be pressed with no device present. An
// empty argument adds no trailing space.
HRESULT RecordingReceiver::Record(const std::string& name, const std::string& argument) {
  calls.push_back(argument.empty() ? name : name + " " + argument);
  return S_OK;
}

STDMETHODIMP RecordingReceiver::put_AliveCheck(LONG value) {
  // Other values leave the state alone but are still listed as calls.
  if (value == 0 || value == 1) aliveRunning = value;
  return Record("put_AliveCheck", std::to_string(value));
}

STDMETHODIMP RecordingReceiver::get_AliveCheck(LONG* value) {
  *value = aliveRunning;
  return S_OK;
}

void PageTest::SetUp() {
  lumora::platform::SetRegistryPathForTesting(folder_.path() + "/registry.hive");
  CoInitialize(nullptr);
  module_ = std::make_unique<lumora::test::RegisteredModule>(
      std::initializer_list<CLSID>{CLSID_JpegHttpSenderPropertyPage, CLSID_JpegHttpReceiverPropertyPage,
                                   CLSID_JpegHttpSenderPropertyPageCam, CLSID_JpegHttpReceiverPropertyPageCam});
  ASSERT_TRUE(module_->ok()) << LUMORA_MODULE_PATH;
  HRESULT hr = S_OK;  // class-library constructors report failures only
  filter_ = new RecordingReceiver(GetParam(), &hr);
  static_cast<IBaseFilter*>(filter_)->AddRef();
  ASSERT_EQ(hr, S_OK);
  // Both interface pointers borrow the one reference taken above, so TearDown releases the filter
  // once.
  receiver_ = filter_;
  sender_ = filter_;
}

void PageTest::TearDown() {
  frame_.Close();
  if (filter_ != nullptr) static_cast<IBaseFilter*>(filter_)->Release();
  filter_ = nullptr;
  module_.reset();
  CoUninitialize();
  lumora::platform::SetRegistryPathForTesting("");
}

lumora::PropertyFramePage& PageTest::Open(size_t index) {
  return lumora::test::OpenPage(frame_, static_cast<IBaseFilter*>(filter_), 2, index);
}

void PageTest::TypeAndLeave(lumora::PropertyFramePage& page, int id, const std::string& text, int next) {
  lumora::test::TypeAndLeave(page, id, text, next);
}

std::string PageTest::Shown(lumora::PropertyFramePage& page, int id) { return lumora::test::ShownText(page, id); }

const CLSID& PageTest::SenderPageClass() const {
  return GetParam() == Build::kRecorder ? CLSID_JpegHttpSenderPropertyPage : CLSID_JpegHttpSenderPropertyPageCam;
}

const CLSID& PageTest::ReceiverPageClass() const {
  return GetParam() == Build::kRecorder ? CLSID_JpegHttpReceiverPropertyPage : CLSID_JpegHttpReceiverPropertyPageCam;
}

// The setters take a writable char pointer, so they are given a copy and the caller's text stays
// untouched.
HRESULT PutText(HRESULT (STDMETHODCALLTYPE IJpegHttpSender::*put)(char*), IJpegHttpSender* sender,
                const std::string& text) {
  std::string copy = text;
  return (sender->*put)(copy.data());
}

std::string GetText(HRESULT (STDMETHODCALLTYPE IJpegHttpSender::*get)(char*), IJpegHttpSender* sender) {
  // Starts zeroed, so a getter that writes nothing yields an empty string.
  char text[256] = {};
  (sender->*get)(text);
  return text;
}

}  // namespace jpegpagetest
