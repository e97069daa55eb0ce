/*
 * Gives each filter test its own COM setup, registry hive and filter graph, and takes them down
 * again. Filters passed to Add are held by both the graph and kept_, and TearDown relies on that
 * second reference to remove them from the graph before letting them go.
 */
#include "rtp_graph.h"

#include <dshow_pins.h>
#include <winreg.h>

namespace rtp_test {

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (done()) return true;
    // Unsigned subtraction stays right when the tick count wraps. The last call catches a
    // condition that came true during the final sleep.
    if (GetTickCount() - start > timeoutMs) return done();
    Sleep(5);
  }
}

void RtpGraphTest::SetUp() {
  lumora::platform::SetRegistryPathForTesting(folder_.Child("registry.hive"));
  CoInitialize(nullptr);
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                   reinterpret_cast<void**>(&graph_)));
}

void RtpGraphTest::TearDown() {
  // Null when SetUp could not create the graph.
  if (graph_ != nullptr) {
    Stop();
    for (IBaseFilter* filter : kept_) graph_->RemoveFilter(filter);
    graph_->Release();
    graph_ = nullptr;
  }
  for (IBaseFilter* filter : kept_) filter->Release();
  kept_.clear();
  CoUninitialize();
  lumora::platform::SetRegistryPathForTesting("");
}

IBaseFilter* RtpGraphTest::Add(IBaseFilter* filter, const char16_t* name) {
  // A class-library filter starts with no reference, so the test takes one before the graph can
  // take and release its own.
  filter->AddRef();
  kept_.push_back(filter);
  EXPECT_EQ(S_OK, graph_->AddFilter(filter, name));
  return filter;
}

HRESULT RtpGraphTest::Connect(IBaseFilter* from, IBaseFilter* to, const AM_MEDIA_TYPE* type) {
  return lumora::ConnectFirstPins(graph_, from, to, type);
}

HRESULT RtpGraphTest::Run() {
  IMediaControl* control = nullptr;
  graph_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
  const HRESULT hr = control->Run();
  control->Release();
  return hr;
}

HRESULT RtpGraphTest::Stop() {
  IMediaControl* control = nullptr;
  graph_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
  const HRESULT hr = control->Stop();
  control->Release();
  return hr;
}

std::vector<GraphEvent> RtpGraphTest::TakeEvents(DWORD waitMs) {
  std::vector<GraphEvent> events;
  IMediaEvent* source = nullptr;
  graph_->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&source));
  GraphEvent event{};
  LONG timeout = static_cast<LONG>(waitMs);
  while (source->GetEvent(&event.code, &event.param1, &event.param2, timeout) == S_OK) {
    events.push_back(event);
    // Only the first event is waited for; those already queued behind it are then drained without
    // delay.
    timeout = 0;
  }
  source->Release();
  return events;
}

}  // namespace rtp_test
