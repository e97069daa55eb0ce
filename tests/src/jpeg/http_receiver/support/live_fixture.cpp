#include "live_fixture.h"

#include <cstdlib>
#include <ctime>
#include <regex>

#include <winreg.h>

#include <chrono>
#include <thread>

#include "devicesim/test_pictures.h"
#include "lumora/lumora.h"
#include "module/class_factories.h"

namespace jpeg_live_test {

void LiveTest::SetUp() {
  lumora::platform::SetRegistryPathForTesting(folder_.path() + "/registry.hive");
  CoInitialize(nullptr);
  window_ = std::make_unique<NotifyWindow>();
}

void LiveTest::TearDown() {
  ReleaseAll();
  window_.reset();
  device_.reset();
  CoUninitialize();
  lumora::platform::SetRegistryPathForTesting("");
}

void LiveTest::StartDevice(devicesim::DeviceConfig config) {
  device_ = std::make_unique<devicesim::DeviceSimulator>(config);
  ASSERT_TRUE(device_->Start());
}

void LiveTest::MakeReceiver(devicesim::DeviceKind kind) {
  HRESULT hr = S_OK;
  const bool camera = kind == devicesim::DeviceKind::kCamera;
  CUnknown* object = camera ? CreateJpegHttpReceiverQxcam(nullptr, &hr) : CreateJpegHttpReceiverQxko(nullptr, &hr);
  ASSERT_EQ(hr, S_OK);
  ASSERT_NE(object, nullptr);
  filter_ = dynamic_cast<CJpegHttpReceiverFilter*>(object);
  ASSERT_NE(filter_, nullptr);
  filterUnknown_ = static_cast<IBaseFilter*>(filter_);
  filterUnknown_->AddRef();
  ASSERT_EQ(filterUnknown_->QueryInterface(camera ? IID_IJpegHttpReceiverQxcam : IID_IJpegHttpReceiverQxko,
                                           reinterpret_cast<void**>(&receiver_)),
            S_OK);
  ASSERT_EQ(filterUnknown_->QueryInterface(camera ? IID_IJpegHttpSenderQxcam : IID_IJpegHttpSenderQxko,
                                           reinterpret_cast<void**>(&sender_)),
            S_OK);
}

std::string LiveTest::Url(const char* path, const std::string& query) const {
  return device_->Url(path) + (query.empty() ? "" : "?" + query);
}

void LiveTest::SetText(HRESULT (STDMETHODCALLTYPE IJpegHttpSender::*put)(char*), IJpegHttpSender* sender,
                       const std::string& text) {
  std::string copy = text;
  ASSERT_EQ((sender->*put)(copy.data()), S_OK) << text;
}

void LiveTest::Configure() {
  using devicesim::DevicePaths;
  const bool camera = device_->Config().kind == devicesim::DeviceKind::kCamera;
  ASSERT_EQ(sender_->put_HttpPort(device_->Port()), S_OK);
  ASSERT_EQ(sender_->put_HttpTimeout(2), S_OK);
  ASSERT_EQ(sender_->put_RetryCount(0), S_OK);
  ASSERT_EQ(sender_->put_RetryInterval(0), S_OK);
  ASSERT_EQ(sender_->put_ProxyMode(1), S_OK);
  ASSERT_EQ(sender_->put_NotifyWindow(window_->Handle()), S_OK);
  if (!camera) {
    SetText(&IJpegHttpSender::put_LoginPageUrl, sender_, Url(DevicePaths::kLoginPage));
    SetText(&IJpegHttpSender::put_LoginUrl, sender_, Url(DevicePaths::kLogin));
    SetText(&IJpegHttpSender::put_LogoutUrl, sender_, Url(DevicePaths::kLogout));
  }
  SetText(&IJpegHttpSender::put_SettingsUrl, sender_, Url(DevicePaths::kSettings));
  SetText(&IJpegHttpSender::put_LiveStartUrl, sender_, Url(DevicePaths::kLiveStart, camera ? "" : "CAM=1"));
  SetText(&IJpegHttpSender::put_LiveStopUrl, sender_, Url(DevicePaths::kLiveStop, camera ? "" : "CAM=1"));
  SetText(&IJpegHttpSender::put_LiveStreamUrl, sender_, Url(DevicePaths::kLiveStream, "CAM=1"));
}

void LiveTest::BuildGraph(bool decode) {
  ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                             reinterpret_cast<void**>(&graph_)),
            S_OK);
  ASSERT_EQ(graph_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control_)), S_OK);
  ASSERT_EQ(graph_->AddFilter(static_cast<IBaseFilter*>(filter_), u"receiver"), S_OK);
  sink_ = new lumora::sinks::CaptureSink();
  sink_->AddRef();
  ASSERT_EQ(graph_->AddFilter(sink_, u"sink"), S_OK);
  IPin* out = filter_->GetPin(0);
  if (!decode) {
    ASSERT_EQ(graph_->ConnectDirect(out, sink_->InputPin(), nullptr), S_OK);
    return;
  }
  HRESULT hr = S_OK;
  CUnknown* decoder = CreateJpegDecoderQxko(nullptr, &hr);
  ASSERT_EQ(hr, S_OK);
  ASSERT_NE(decoder, nullptr);
  decoder->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&decoder_));
  ASSERT_NE(decoder_, nullptr);
  ASSERT_EQ(graph_->AddFilter(decoder_, u"decoder"), S_OK);
  IEnumPins* pins = nullptr;
  ASSERT_EQ(decoder_->EnumPins(&pins), S_OK);
  IPin* decoderPins[2] = {};
  ULONG fetched = 0;
  pins->Next(2, decoderPins, &fetched);
  pins->Release();
  ASSERT_EQ(fetched, 2u);
  ASSERT_EQ(graph_->ConnectDirect(out, decoderPins[0], nullptr), S_OK);
  ASSERT_EQ(graph_->ConnectDirect(decoderPins[1], sink_->InputPin(), nullptr), S_OK);
  decoderPins[0]->Release();
  decoderPins[1]->Release();
}

void LiveTest::Run() { ASSERT_TRUE(SUCCEEDED(control_->Run())); }

void LiveTest::StopGraph() {
  if (control_ != nullptr) control_->Stop();
}

void LiveTest::ReleaseAll() {
  StopGraph();
  if (control_ != nullptr) control_->Release();
  control_ = nullptr;
  if (graph_ != nullptr) graph_->Release();
  graph_ = nullptr;
  if (decoder_ != nullptr) decoder_->Release();
  decoder_ = nullptr;
  if (sink_ != nullptr) sink_->Release();
  sink_ = nullptr;
  if (receiver_ != nullptr) receiver_->Release();
  receiver_ = nullptr;
  if (sender_ != nullptr) sender_->Release();
  sender_ = nullptr;
  if (filterUnknown_ != nullptr) filterUnknown_->Release();
  filterUnknown_ = nullptr;
  filter_ = nullptr;
}

std::vector<int> SequenceNumbersOf(const std::vector<lumora::sinks::CapturedSample>& samples, int width, int height) {
  std::vector<int> numbers;
  const int stride = (width * 3 + 3) & ~3;
  for (const auto& sample : samples) {
    if (sample.data.size() < static_cast<size_t>(stride) * height) continue;
    // The decoder stores the picture's first row first (its vertical flip off).
    numbers.push_back(devicesim::ReadSequenceNumber(sample.data.data(), width, height, stride, 3, false));
  }
  return numbers;
}

std::string WithoutCacheParameter(const devicesim::RecordedRequest& request, const char* name) {
  const std::regex tail(std::string("^(.*)[?&]") + name + "=(-?[0-9]+)$");
  std::smatch match;
  if (!std::regex_match(request.target, match, tail)) return "no " + std::string(name) + " in " + request.target;
  const long seconds = std::stol(match[2]);
  if (std::labs(seconds - static_cast<long>(std::time(nullptr))) > 60) return "stale " + request.target;
  return match[1];
}

}  // namespace jpeg_live_test
