/*
 * Builds a graph of the receiver and two capture sinks, and turns the captured samples into packet
 * records a test can compare. The constructor stops at the first object it cannot create, so
 * Built() must be checked before Run, Pause or Stop, which use the control pointer unchecked. The
 * sinks keep a reference of their own and can still be read after Destroy().
 */
#include "receiver_graph.h"

namespace rtsp_receiver_test {

using lumora::sinks::CaptureSink;

uint64_t Fnv1a64(const BYTE* data, size_t length) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (size_t i = 0; i < length; ++i) hash = (hash ^ data[i]) * 0x100000001b3ULL;
  return hash;
}

std::vector<DeliveredPacket> PacketsOf(const CaptureSink& sink) {
  std::vector<DeliveredPacket> packets;
  for (const lumora::sinks::CapturedSample& sample : sink.Samples()) {
    const std::vector<BYTE>& bytes = sample.data;
    if (bytes.size() < 12) continue;  // the empty sample of a pause from stopped
    // The mask drops the marker bit, so 0xE0 gives payload type 96; the sequence number is
    // big-endian, so 0x12 0x34 gives 0x1234.
    packets.push_back(DeliveredPacket{bytes[1] & 0x7F, static_cast<uint16_t>(bytes[2] << 8 | bytes[3]), bytes.size(),
                                      Fnv1a64(bytes.data(), bytes.size())});
  }
  return packets;
}

ReceiverGraph::ReceiverGraph() {
  CoInitialize(nullptr);
  HRESULT hr = S_OK;
  filter = static_cast<CRTSPReceiver*>(CRTSPReceiver::CreateInstance(nullptr, &hr));
  if (filter == nullptr || FAILED(hr)) return;
  // The cast picks one of several COM bases; this reference is given back in Destroy().
  static_cast<IBaseFilter*>(filter)->AddRef();
  receiver = filter;
  video = new CaptureSink();
  audio = new CaptureSink();
  static_cast<IBaseFilter*>(video)->AddRef();
  static_cast<IBaseFilter*>(audio)->AddRef();
  if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                              reinterpret_cast<void**>(&graph_))))
    return;
  graph_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control_));
  graph_->AddFilter(filter, u"RTSP Receiver");
  graph_->AddFilter(video, u"Video");
  graph_->AddFilter(audio, u"Audio");
  built_ = control_ != nullptr && SUCCEEDED(graph_->ConnectDirect(filter->VideoPin(), video->InputPin(), nullptr)) &&
           SUCCEEDED(graph_->ConnectDirect(filter->AudioPin(), audio->InputPin(), nullptr));
}

ReceiverGraph::~ReceiverGraph() {
  if (control_ != nullptr) control_->Stop();
  // The graph and filter go before the sinks, and COM is closed last, when no interface is held
  // any more.
  Destroy();
  if (video != nullptr) static_cast<IBaseFilter*>(video)->Release();
  if (audio != nullptr) static_cast<IBaseFilter*>(audio)->Release();
  CoUninitialize();
}

HRESULT ReceiverGraph::Run() { return control_->Run(); }
HRESULT ReceiverGraph::Pause() { return control_->Pause(); }
HRESULT ReceiverGraph::Stop() { return control_->Stop(); }

void ReceiverGraph::Aim(const std::string& host, int port, const std::string& path) {
  // Writable copies, because the puts take a non-const char pointer.
  std::string address = host;
  std::string request = path;
  receiver->put_ServerAddress(address.data());
  receiver->put_RtspPort(port);
  // The same port serves direct and tunnelled connections.
  receiver->put_TunnelHttpPort(port);
  receiver->put_RtspPath(request.data());
  receiver->put_RtspNotifyWindow(notices.Handle());
  receiver->put_RtspRetryCount(0);
  receiver->put_Timeout(10);
  receiver->put_RtspProxyMode(1);
}

DWORD ReceiverGraph::Destroy() {
  const DWORD start = GetTickCount();
  if (control_ != nullptr) {
    // Streaming has to end before the graph is released.
    control_->Stop();
    control_->Release();
    control_ = nullptr;
  }
  if (graph_ != nullptr) {
    graph_->Release();  // the graph lets go of its filters
    graph_ = nullptr;
  }
  if (filter != nullptr) static_cast<IBaseFilter*>(filter)->Release();
  // Cleared so that the destructor can call Destroy() again after a test has done so.
  filter = nullptr;
  receiver = nullptr;
  return GetTickCount() - start;
}

}  // namespace rtsp_receiver_test
