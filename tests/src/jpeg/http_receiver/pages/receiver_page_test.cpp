// The receiver page of both builds in the headless property frame: filled from the filter,
// each field written the moment it loses the focus and then showing what the filter kept,
// the live buttons, and Apply with nothing left to write.
#include <dshow_sinks.h>

#include <string>

#include "lumora/class_ids.h"
#include "page_fixture.h"

namespace jpegpagetest {
namespace {

constexpr int kStart = 1001, kStop = 1002, kStartUrl = 1003, kStopUrl = 1004, kProxyMode = 1005, kPort = 1006,
              kRetryCount = 1007, kRetryInterval = 1008, kTimeout = 1009, kProxyHost = 1010, kProxyPort = 1011;

using ReceiverPage = PageTest;

TEST_P(ReceiverPage, FillsEveryFieldFromTheFilter) {
  char startUrl[] = "http://dev/start?CAM=1", stopUrl[] = "http://dev/stop", host[] = "proxy.example";
  ASSERT_EQ(S_OK, receiver_->put_LiveStartUrl(startUrl));
  ASSERT_EQ(S_OK, receiver_->put_LiveStopUrl(stopUrl));
  ASSERT_EQ(S_OK, receiver_->put_ProxyAddress(host));
  ASSERT_EQ(S_OK, receiver_->put_ProxyMode(2));
  ASSERT_EQ(S_OK, receiver_->put_HttpPort(8081));
  ASSERT_EQ(S_OK, receiver_->put_RetryCount(-1));
  ASSERT_EQ(S_OK, receiver_->put_RetryInterval(45));
  ASSERT_EQ(S_OK, receiver_->put_HttpTimeout(7));
  ASSERT_EQ(S_OK, receiver_->put_ProxyPort(3128));
  lumora::PropertyFramePage& page = OpenReceiverPage();
  EXPECT_EQ(page.title(), u"JPEG HTTP Receiver");
  EXPECT_EQ(Shown(page, kStartUrl), "http://dev/start?CAM=1");
  EXPECT_EQ(Shown(page, kStopUrl), "http://dev/stop");
  EXPECT_EQ(Shown(page, kProxyHost), "proxy.example");
  EXPECT_EQ(Shown(page, kProxyMode), "2");
  EXPECT_EQ(Shown(page, kPort), "8081");
  EXPECT_EQ(Shown(page, kRetryCount), "4294967295") << "numbers are shown unsigned";
  EXPECT_EQ(Shown(page, kRetryInterval), "45");
  EXPECT_EQ(Shown(page, kTimeout), "7");
  EXPECT_EQ(Shown(page, kProxyPort), "3128");
}

// Each row: what is typed into a field, what the field shows once it lost the focus (the value
// the filter kept), and what the filter's getter then gives.
struct FieldCase {
  int id;
  const char* typed;
  const char* shown;
};

// The setting behind a field as the field would show it.
std::string Kept(IJpegHttpReceiver* receiver, int id) {
  LONG number = 0;
  char text[256] = {};
  switch (id) {
    case kPort: receiver->get_HttpPort(&number); break;
    case kProxyMode: receiver->get_ProxyMode(&number); break;
    case kRetryCount: receiver->get_RetryCount(&number); break;
    case kRetryInterval: receiver->get_RetryInterval(&number); break;
    case kTimeout: receiver->get_HttpTimeout(&number); break;
    case kProxyPort: receiver->get_ProxyPort(&number); break;
    case kStartUrl: return receiver->get_LiveStartUrl(text), text;
    case kStopUrl: return receiver->get_LiveStopUrl(text), text;
    case kProxyHost: return receiver->get_ProxyAddress(text), text;
  }
  return std::to_string(static_cast<ULONG>(number));
}

// Every row starts from a fresh filter with the defaults.
TEST_P(ReceiverPage, FieldIsWrittenWhenItLosesTheFocusAndShowsWhatTheFilterKept) {
  const FieldCase cases[] = {
      {kPort, "8080", "8080"},
      {kPort, "70000", "80"},         // refused: the previous port comes back
      {kPort, "abc", "80"},           // no number: the filter is not asked
      {kPort, "-5", "80"},            // read as unsigned, a sign is no number
      {kProxyMode, "2", "2"},
      {kProxyMode, "3", "0"},
      {kRetryCount, "4294967295", "4294967295"},  // -1, the lowest count
      {kRetryCount, "256", "2"},
      {kRetryInterval, "600", "600"},
      {kRetryInterval, "601", "30"},
      {kTimeout, "0", "0"},
      {kProxyPort, "65535", "65535"},
      {kProxyPort, "65536", "80"},
      {kStartUrl, "http://dev/live_start.cgi?CAM=2", "http://dev/live_start.cgi?CAM=2"},
      {kStopUrl, "", ""},
      {kProxyHost, "proxy.local", "proxy.local"},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " typed \"" + c.typed + "\"");
    HRESULT hr = S_OK;  // class-library constructors report failures only
    auto* fresh = new RecordingReceiver(GetParam(), &hr);
    IUnknown* object = static_cast<IBaseFilter*>(fresh);
    object->AddRef();
    lumora::PropertyFrame frame;
    ASSERT_EQ(S_OK, frame.OpenFor(object));
    ASSERT_EQ(frame.page_count(), 2u);
    lumora::PropertyFramePage& page = frame.page(1);
    ASSERT_EQ(S_OK, page.Activate());
    lumora::DialogDriver driver = page.Driver();
    ASSERT_TRUE(driver.Type(c.id, c.typed));
    const int dirtyBefore = page.dirty_count();
    ASSERT_TRUE(driver.Focus(c.id == kPort ? kTimeout : kPort));
    EXPECT_EQ(driver.ReadBack(c.id)->text, c.shown);
    EXPECT_EQ(Kept(fresh, c.id), c.shown);
    EXPECT_GT(page.dirty_count(), dirtyBefore) << "the page site hears of the change";
    frame.Close();
    object->Release();
  }
}

// Typing alone changes nothing: the filter hears of a field only when the field is left.
TEST_P(ReceiverPage, TypingWithoutLeavingTheFieldWritesNothing) {
  lumora::PropertyFramePage& page = OpenReceiverPage();
  ASSERT_TRUE(page.Driver().Type(kPort, "8080"));
  LONG port = 0;
  receiver_->get_HttpPort(&port);
  EXPECT_EQ(port, 80);
  ASSERT_TRUE(page.Driver().Focus(kRetryCount));
  receiver_->get_HttpPort(&port);
  EXPECT_EQ(port, 8080);
}

// A text of 256 characters or more is ignored by the proxy host setter; the field shows the
// old host again. The field takes at most 255 characters, so only those reach the filter.
TEST_P(ReceiverPage, OverlongTextIsCutToTheSettingsLength) {
  lumora::PropertyFramePage& page = OpenReceiverPage();
  TypeAndLeave(page, kProxyHost, std::string(300, 'p'), kPort);
  char host[256] = {};
  receiver_->get_ProxyAddress(host);
  EXPECT_EQ(std::string(host), std::string(255, 'p'));
  EXPECT_EQ(Shown(page, kProxyHost), std::string(255, 'p'));
}

TEST_P(ReceiverPage, ButtonsStartAndStopLive) {
  lumora::PropertyFramePage& page = OpenReceiverPage();
  ASSERT_TRUE(page.Driver().Click(kStart));
  ASSERT_TRUE(page.Driver().Click(kStop));
  EXPECT_EQ(filter_->calls, (std::vector<std::string>{"StartLive", "StopLive"}));
}

TEST_P(ReceiverPage, ApplyHasNothingLeftToWriteAndMakesThePageClean) {
  lumora::PropertyFramePage& page = OpenReceiverPage();
  TypeAndLeave(page, kTimeout, "12", kPort);
  EXPECT_EQ(S_OK, page.page()->IsPageDirty());
  ASSERT_EQ(S_OK, page.Apply());
  EXPECT_EQ(S_FALSE, page.page()->IsPageDirty());
  LONG timeout = 0;
  receiver_->get_HttpTimeout(&timeout);
  EXPECT_EQ(timeout, 12);
  EXPECT_TRUE(filter_->calls.empty());
}

// Each build's pages ask for their own build's interfaces: the other build's filter, and an
// object that is no receiver at all, are refused and the frame leaves the pages out.
TEST_P(ReceiverPage, PagesRefuseObjectsWithoutTheirBuildsInterfaces) {
  HRESULT hr = S_OK;  // class-library constructors report failures only
  IUnknown* otherBuild = static_cast<IBaseFilter*>(
      new RecordingReceiver(GetParam() == Build::kRecorder ? Build::kCamera : Build::kRecorder, &hr));
  otherBuild->AddRef();
  IUnknown* sink = static_cast<IBaseFilter*>(new lumora::sinks::CaptureSink());
  sink->AddRef();
  const CLSID pages[] = {SenderPageClass(), ReceiverPageClass()};
  for (IUnknown* object : {otherBuild, sink}) {
    lumora::PropertyFrame frame;
    ASSERT_EQ(S_OK, frame.Open(1, &object, 2, pages));
    EXPECT_EQ(frame.page_count(), 0u);
  }
  sink->Release();
  otherBuild->Release();
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, ReceiverPage, ::testing::Values(Build::kRecorder, Build::kCamera), BuildName);

}  // namespace
}  // namespace jpegpagetest
