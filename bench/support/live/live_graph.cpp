/*
 * Builds a filter graph from the receiver, an optional decoder and the caller's sink, with the
 * receiver pointed at the simulated camera. The constructor builds and connects but starts
 * nothing, and Connected() tells whether it got through. Start() runs the graph and then live
 * view, Stop() ends them in the reverse order, and the destructor stops before it releases the
 * interfaces.
 */
#include "live_graph.h"

#include <dshow_pins.h>

#include <string>

#include "lumora/lumora.h"
#include "module/class_factories.h"

namespace bench {

LiveGraph::LiveGraph(const DeviceProcess& device, IBaseFilter* sink, bool decode, int outWidth, int outHeight) {
  HRESULT hr = S_OK;
  CUnknown* receiver = CreateJpegHttpReceiverQxcam(nullptr, &hr);
  CUnknown* decoder = decode ? CreateJpegDecoderQxko(nullptr, &hr) : nullptr;
  if (receiver == nullptr || (decode && decoder == nullptr)) return;
  // A new CUnknown begins without references; this query takes the first one, which the destructor
  // gives back.
  receiver->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&receiver_));
  receiver_->QueryInterface(IID_IJpegHttpReceiverQxcam, reinterpret_cast<void**>(&live_));
  IJpegHttpSender* sender = nullptr;
  receiver_->QueryInterface(IID_IJpegHttpSenderQxcam, reinterpret_cast<void**>(&sender));
  live_->put_HttpPort(device.Port());
  live_->put_ProxyMode(1);
  std::string url = device.StreamUrl(false);
  sender->put_LiveStreamUrl(url.data());
  sender->Release();
  CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, reinterpret_cast<void**>(&graph_));
  if (graph_ == nullptr) return;
  graph_->AddFilter(receiver_, u"receiver");
  graph_->AddFilter(sink, u"sink");
  if (decode) {
    decoder->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&decoder_));
    IJPEGDecoder* settings = nullptr;
    decoder_->QueryInterface(IID_IJPEGDecoder, reinterpret_cast<void**>(&settings));
    // The size is set before the pins are connected, because that is when media types are agreed.
    settings->put_OutputSize(outWidth, outHeight);
    settings->Release();
    graph_->AddFilter(decoder_, u"decoder");
    connected_ = SUCCEEDED(lumora::ConnectFirstPins(graph_, receiver_, decoder_)) &&
                 SUCCEEDED(lumora::ConnectFirstPins(graph_, decoder_, sink));
  } else {
    connected_ = SUCCEEDED(lumora::ConnectFirstPins(graph_, receiver_, sink));
  }
  // Connected thus also means that control_ is there, which Start() relies on.
  connected_ = connected_ && SUCCEEDED(graph_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control_)));
}

LiveGraph::~LiveGraph() {
  Stop();
  if (control_ != nullptr) control_->Release();
  if (graph_ != nullptr) graph_->Release();
  if (live_ != nullptr) live_->Release();
  if (receiver_ != nullptr) receiver_->Release();
  if (decoder_ != nullptr) decoder_->Release();
}

bool LiveGraph::Start() {
  // The graph runs first, so that the filters downstream already take samples when live view
  // begins. If StartLive() then fails, running_ stays true and Stop() still halts the graph.
  running_ = connected_ && SUCCEEDED(control_->Run());
  return running_ && live_->StartLive() == S_OK;
}

void LiveGraph::Stop() {
  // A second call does nothing, so the destructor may follow an explicit Stop().
  if (!running_) return;
  live_->StopLive();
  control_->Stop();
  running_ = false;
}

}  // namespace bench
