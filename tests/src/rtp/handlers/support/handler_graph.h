// A handler as a host runs it: the packet pusher, the handler and a capture sink in a filter
// graph of the platform's graph manager, with a registry of the test's own.
#pragma once

#include <dshow_sinks.h>

#include <memory>
#include <string>
#include <vector>

#include "rtp_builder.h"
#include "rtp_packets/packet_pusher.h"
#include "scoped_temp_folder.h"

namespace rphtest {

class HandlerGraph {
 public:
  // `create` is the handler's class-table creation function; `prepare`, when given, runs before
  // the handler is made.
  explicit HandlerGraph(CUnknown* (CALLBACK* create)(LPUNKNOWN, HRESULT*), void (*prepare)() = nullptr);
  ~HandlerGraph();

  bool Ready() const { return ready_; }
  IBaseFilter* Handler() const { return handler_; }
  template <class Interface>
  Interface* As(REFIID iid) {
    Interface* out = nullptr;
    handler_->QueryInterface(iid, reinterpret_cast<void**>(&out));
    if (out != nullptr) out->Release();  // the graph keeps the handler alive
    return out;
  }
  lumora::sinks::CaptureSink* Sink() const { return sink_; }
  HRESULT Run();
  HRESULT Stop();
  // Pushes every packet on this thread; the answers of Receive.
  std::vector<HRESULT> Push(const std::vector<Bytes>& packets);
  HRESULT Push(const Bytes& packet);
  bool WaitForSamples(size_t count, DWORD timeoutMs = 20000) const;

 private:
  lumora::test::TempFolder folder_;
  IGraphBuilder* graph_ = nullptr;
  rtp_packets::CRtpPacketPusher* pusher_ = nullptr;
  IBaseFilter* handler_ = nullptr;
  lumora::sinks::CaptureSink* sink_ = nullptr;
  bool ready_ = false;
};

}  // namespace rphtest
