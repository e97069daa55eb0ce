/*
 * Builds a filter graph of a packet pusher, the handler under test and a capture sink, and lets
 * tests run it, push packets and wait for samples. The constructor sets up the registry file, COM,
 * the filters and their connections in that order, and ready_ becomes true only if every filter
 * was added and connected. The destructor stops the graph and undoes these steps.
 */
#include "handler_graph.h"

#include <dshow_pins.h>
#include <winreg.h>


namespace rphtest {

HandlerGraph::HandlerGraph(CUnknown* (CALLBACK* create)(LPUNKNOWN, HRESULT*), void (*prepare)()) {
  // The caller's preparation comes before the registry path is switched and before the handler is
  // created.
  if (prepare != nullptr) prepare();
  lumora::platform::SetRegistryPathForTesting(folder_.path() + "/registry.hive");
  CoInitialize(nullptr);
  if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                              reinterpret_cast<void**>(&graph_)))) {
    return;
  }
  HRESULT hr = E_FAIL;
  CUnknown* handler = create(nullptr, &hr);
  if (FAILED(hr) || handler == nullptr) return;
  // A new COM object of the base classes starts with a reference count of 0; this query gives
  // handler_ its first reference.
  handler->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&handler_));
  pusher_ = new rtp_packets::CRtpPacketPusher();
  // The pusher, and the sink below, need a reference of their own so that they outlive their
  // removal from the graph.
  pusher_->AddRef();
  sink_ = new lumora::sinks::CaptureSink();
  sink_->AddRef();
  sink_->AcceptAnyMediaType();
  // The chain stops at the first failure. All filters must be in the graph before they are
  // connected, and the pusher's side comes first, so the handler has its input when its output is
  // connected.
  ready_ = SUCCEEDED(graph_->AddFilter(pusher_, u"Pusher")) && SUCCEEDED(graph_->AddFilter(handler_, u"Handler")) &&
           SUCCEEDED(graph_->AddFilter(sink_, u"Sink")) &&
           SUCCEEDED(lumora::ConnectFirstPins(graph_, pusher_, handler_, nullptr)) &&
           SUCCEEDED(lumora::ConnectFirstPins(graph_, handler_, sink_, nullptr));
}

HandlerGraph::~HandlerGraph() {
  // The constructor can return early, so each pointer is tested before use.
  if (graph_ != nullptr) {
    // The graph is stopped before filters are removed, so none is taken out while it streams.
    Stop();
    if (pusher_ != nullptr) graph_->RemoveFilter(pusher_);
    if (handler_ != nullptr) graph_->RemoveFilter(handler_);
    if (sink_ != nullptr) graph_->RemoveFilter(sink_);
    graph_->Release();
  }
  if (pusher_ != nullptr) pusher_->Release();
  if (handler_ != nullptr) handler_->Release();
  if (sink_ != nullptr) sink_->Release();
  // COM is closed only after the last interface has been released, and the registry path is reset
  // once no filter is left to use it.
  CoUninitialize();
  lumora::platform::SetRegistryPathForTesting("");
}

HRESULT HandlerGraph::Run() {
  // The control interface is queried for this call only and released again; the graph must exist.
  IMediaControl* control = nullptr;
  graph_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
  const HRESULT hr = control->Run();
  control->Release();
  return hr;
}

HRESULT HandlerGraph::Stop() {
  IMediaControl* control = nullptr;
  graph_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
  const HRESULT hr = control->Stop();
  control->Release();
  return hr;
}

HRESULT HandlerGraph::Push(const Bytes& packet) { return pusher_->Push(packet.data(), packet.size()); }

// Every packet is pushed even if an earlier one was refused, so answer i belongs to packet i.
std::vector<HRESULT> HandlerGraph::Push(const std::vector<Bytes>& packets) {
  std::vector<HRESULT> answers;
  for (const Bytes& packet : packets) answers.push_back(Push(packet));
  return answers;
}

bool HandlerGraph::WaitForSamples(size_t count, DWORD timeoutMs) const { return sink_->WaitForSamples(count, timeoutMs); }

}  // namespace rphtest
