/*
 * Brings a simulated recorder, a receiver and a filter graph up and down for each test, and turns
 * recorded requests into strings a test can compare. The steps run in order: recorder, receiver,
 * Configure (which needs both), login, graph, run; StartRunning does them all. They share raw COM
 * pointers that each hold one reference, except filter_, which borrows the one held by
 * filterUnknown_. ReleaseAll gives the references back and nulls the pointers, so a test can build
 * a second set.
 */
#include "recorder_fixture.h"

#include <winreg.h>

#include <ctime>
#include <map>
#include <regex>
#include <thread>

#include "lumora/lumora.h"

namespace qmxrecvtest {

namespace {

using Q = IQmxHttpReceiver;

const std::map<std::string, TextSetter>& UrlSetters() {
  static const std::map<std::string, TextSetter> setters = {
      {"LoginUrl", &Q::put_LoginUrl},
      {"AuthUrl", &Q::put_AuthUrl},
      {"InfoUrl", &Q::put_InfoUrl},
      {"ModelUrl", &Q::put_ModelUrl},
      {"StatusUrl", &Q::put_StatusUrl},
      {"ScreenUrl", &Q::put_ScreenUrl},
      {"MaskUrl", &Q::put_MaskUrl},
      {"KeepAliveUrl", &Q::put_KeepAliveUrl},
      {"LogoutUrl", &Q::put_LogoutUrl},
      {"LiveStartUrl", &Q::put_LiveStartUrl},
      {"LiveStopUrl", &Q::put_LiveStopUrl},
      {"LiveStreamUrl", &Q::put_LiveStreamUrl},
      {"PlayStreamUrl", &Q::put_PlayStreamUrl},
      {"PlayFromTimeUrl", &Q::put_PlayFromTimeUrl},
      {"PlayUrl", &Q::put_PlayUrl},
      {"ForwardUrl", &Q::put_ForwardUrl},
      {"ReverseUrl", &Q::put_ReverseUrl},
      {"FastForwardUrl", &Q::put_FastForwardUrl},
      {"FastReverseUrl", &Q::put_FastReverseUrl},
      {"PlayStopUrl", &Q::put_PlayStopUrl},
      {"StepForwardUrl", &Q::put_StepForwardUrl},
      {"StepBackwardUrl", &Q::put_StepBackwardUrl},
      {"StepForwardByTimeUrl", &Q::put_StepForwardByTimeUrl},
      {"StepBackwardByTimeUrl", &Q::put_StepBackwardByTimeUrl},
  };
  return setters;
}

}  // namespace

// An unknown name gives nullptr, which SetUrl reports together with the name. A URL setting added
// to the recorder therefore needs an entry in the table above.
TextSetter UrlSetter(const std::string& setting) {
  auto it = UrlSetters().find(setting);
  return it == UrlSetters().end() ? nullptr : it->second;
}

// The setter takes a non-const char*, so it gets a writable copy that lives until the call
// returns.
HRESULT PutText(IQmxHttpReceiver* receiver, TextSetter put, const std::string& text) {
  std::string copy = text;
  return (receiver->*put)(copy.data());
}

// The getter's result is dropped; the zeroed buffer makes the answer empty when nothing is
// written. The getter is not told the size, so this serves texts of at most 511 characters.
std::string GetText(IQmxHttpReceiver* receiver, TextGetter get) {
  char text[512] = {};
  (receiver->*get)(text);
  return text;
}

// A missing or wrong stamp is reported inside the returned text, so the test's comparison fails
// and shows the reason. A good one is cut off with its separator: "/a.cgi?UID=123&TEMP=<now>"
// becomes "/a.cgi?UID=123". The stamp must be the last parameter.
std::string WithoutStamp(const std::string& target) {
  static const std::regex stamp("[?&]TEMP=(-?[0-9]+)$");
  std::smatch match;
  if (!std::regex_search(target, match, stamp)) return target + " (no TEMP)";
  const long long value = std::stoll(match[1].str());
  // The time is narrowed to int, so the stamp is compared as a signed 32-bit number.
  const long long now = static_cast<int>(std::time(nullptr));
  // With now = 1000, stamps from 970 to 1005 pass; 969 and 1006 do not.
  if (value < now - 30 || value > now + 5) return target + " (TEMP is not now)";
  return target.substr(0, static_cast<size_t>(match.position(0)));
}

std::vector<std::string> Targets(const devicesim::QmxRecorder& recorder, const std::string& path) {
  std::vector<std::string> targets;
  for (const devicesim::RecordedRequest& request : recorder.RequestsFor(path)) targets.push_back(WithoutStamp(request.target));
  return targets;
}

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    // One last look at the deadline, since the condition may have come true after the loop's own
    // test.
    if (std::chrono::steady_clock::now() >= deadline) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void RecorderTest::SetUp() {
  lumora::platform::SetRegistryPathForTesting(folder_.path() + "/registry.hive");
  CoInitialize(nullptr);
}

// The receiver goes before the recorder, so its threads end while the recorder still exists, and
// every interface is released before COM closes. The registry redirection is lifted last.
void RecorderTest::TearDown() {
  ReleaseAll();
  recorder_.reset();
  CoUninitialize();
  lumora::platform::SetRegistryPathForTesting("");
}

void RecorderTest::StartRecorder(devicesim::QmxRecorderConfig config) {
  recorder_ = std::make_unique<devicesim::QmxRecorder>(config);
  ASSERT_TRUE(recorder_->Start());
}

void RecorderTest::StartRunning(devicesim::QmxRecorderConfig config) {
  StartRecorder(config);
  MakeReceiver();
  Configure();
  LogIn();
  BuildGraph();
  Run();
}

// Without a clock the ordinary factory is used. A given clock must outlive the receiver.
void RecorderTest::MakeReceiver(IQmxReceiverClock* clock) {
  HRESULT hr = S_OK;
  filter_ = clock != nullptr ? CQmxHttpReceiver::CreateWithClock(nullptr, &hr, *clock)
                             : static_cast<CQmxHttpReceiver*>(CQmxHttpReceiver::CreateInstance(nullptr, &hr));
  ASSERT_EQ(hr, S_OK);
  ASSERT_NE(filter_, nullptr);
  // This AddRef takes the reference that keeps the filter alive outside a graph; filter_ is valid
  // only as long as it is held.
  filterUnknown_ = static_cast<IBaseFilter*>(filter_);
  filterUnknown_->AddRef();
  ASSERT_EQ(filterUnknown_->QueryInterface(IID_IQmxHttpReceiver, reinterpret_cast<void**>(&receiver_)), S_OK);
}

void RecorderTest::SetUrl(const std::string& setting, const std::string& url) {
  TextSetter put = UrlSetter(setting);
  ASSERT_NE(put, nullptr) << setting;
  ASSERT_EQ(PutText(receiver_, put, url), S_OK) << setting;
}

void RecorderTest::Configure() {
  ASSERT_EQ(receiver_->put_Port(recorder_->Port()), S_OK);
  ASSERT_EQ(receiver_->put_Timeout(2), S_OK);
  ASSERT_EQ(receiver_->put_RetryCount(0), S_OK);
  ASSERT_EQ(receiver_->put_RetryInterval(0), S_OK);
  ASSERT_EQ(receiver_->put_ProxyMode(1), S_OK);
  // A failed assertion inside SetUrl leaves only SetUrl, so the loop goes on and reports each
  // setting that fails.
  for (const auto& [setting, url] : recorder_->ReceiverUrls(4)) SetUrl(setting, url);
}

void RecorderTest::BuildGraph() {
  ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                             reinterpret_cast<void**>(&graph_)),
            S_OK);
  ASSERT_EQ(graph_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control_)), S_OK);
  ASSERT_EQ(graph_->AddFilter(filterUnknown_, u"receiver"), S_OK);
  // The test's own reference keeps the captured samples readable after the graph stops, until
  // ReleaseAll.
  sink_ = new lumora::sinks::CaptureSink();
  sink_->AddRef();
  ASSERT_EQ(graph_->AddFilter(sink_, u"sink"), S_OK);
  if (!throughDecoder_) {
    ASSERT_EQ(graph_->ConnectDirect(filter_->GetPin(0), sink_->InputPin(), nullptr), S_OK);
    return;
  }
  HRESULT hr = E_FAIL;
  decoder_ = static_cast<CQmxDecoder*>(CQmxDecoder::CreateInstance(nullptr, &hr));
  ASSERT_EQ(hr, S_OK);
  decoder_->AddRef();
  ASSERT_EQ(decoder_->put_Stretch(0), S_OK);
  ASSERT_EQ(decoder_->put_OutputSize(1280, 960), S_OK);  // room for every picture at its own size
  ASSERT_EQ(decoder_->put_BottomUp(1), S_OK);
  ASSERT_EQ(graph_->AddFilter(decoder_, u"decoder"), S_OK);
  CMediaType rgb;
  rgb.SetType(&MEDIATYPE_Video);
  rgb.SetSubtype(&MEDIASUBTYPE_RGB24);
  // The sink is limited to RGB24 before its pin is connected, because the media type is agreed
  // during ConnectDirect.
  sink_->AcceptMediaType(rgb);
  ASSERT_EQ(graph_->ConnectDirect(filter_->GetPin(0), decoder_->GetPin(0), nullptr), S_OK);
  ASSERT_EQ(graph_->ConnectDirect(decoder_->GetPin(1), sink_->InputPin(), nullptr), S_OK);
}

// SUCCEEDED rather than S_OK: Run may answer S_FALSE while the filters are still changing state.
void RecorderTest::Run() { ASSERT_TRUE(SUCCEEDED(control_->Run())); }

void RecorderTest::StopGraph() {
  if (control_ != nullptr) control_->Stop();
}

// Stops streaming first, then drops the graph before the test's own filter references. The null
// checks let a test call this itself and TearDown call it again. The recorder and the UseDecoder
// choice are kept for the next graph.
void RecorderTest::ReleaseAll() {
  StopGraph();
  if (control_ != nullptr) control_->Release();
  control_ = nullptr;
  if (graph_ != nullptr) graph_->Release();
  graph_ = nullptr;
  if (sink_ != nullptr) sink_->Release();
  sink_ = nullptr;
  if (decoder_ != nullptr) decoder_->Release();
  decoder_ = nullptr;
  if (receiver_ != nullptr) receiver_->Release();
  receiver_ = nullptr;
  if (filterUnknown_ != nullptr) filterUnknown_->Release();
  filterUnknown_ = nullptr;
  filter_ = nullptr;
}

std::string RecorderTest::Uid() { return GetText(receiver_, &Q::get_Uid); }

void RecorderTest::LogIn() {
  ASSERT_EQ(receiver_->Login(), S_OK);
  ASSERT_FALSE(Uid().empty());
}

// Copies the frames out of the sink, so BuildGraph must have run and ReleaseAll must not have.
std::vector<std::vector<BYTE>> RecorderTest::Delivered() const {
  std::vector<std::vector<BYTE>> frames;
  for (const lumora::sinks::CapturedSample& sample : sink_->Samples()) frames.push_back(sample.data);
  return frames;
}

}  // namespace qmxrecvtest
