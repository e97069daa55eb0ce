// The RTSP receiver in a graph as a host builds it: its "RTP Video" and "RTP Audio" pins each
// connected to a capture sink, a notification window, and the graph's run and stop.
#pragma once

#include <dshow_sinks.h>
#include <streams.h>

#include <cstdint>
#include <string>
#include <vector>

#include "notice_window.h"
#include "rtp/rtsp/rtsp_receiver.h"

namespace rtsp_receiver_test {

// One packet as a pin delivered it: its sequence number, payload type and FNV-1a 64 hash of
// the whole packet (what lumora-rtspsim's packet log holds for every packet it sends).
struct DeliveredPacket {
  int payloadType;
  uint16_t seq;
  size_t length;
  uint64_t hash;
};

uint64_t Fnv1a64(const BYTE* data, size_t length);
std::vector<DeliveredPacket> PacketsOf(const lumora::sinks::CaptureSink& sink);

class ReceiverGraph {
 public:
  ReceiverGraph();
  ~ReceiverGraph();
  ReceiverGraph(const ReceiverGraph&) = delete;
  ReceiverGraph& operator=(const ReceiverGraph&) = delete;

  bool Built() const { return built_; }
  HRESULT Run();
  HRESULT Pause();
  HRESULT Stop();

  // Points the receiver at rtsp://host:port/path and sets the notice window; retries 0, a
  // short time-out.
  void Aim(const std::string& host, int port, const std::string& path);
  // Releases the filter (destroying it once the graph lets go); the time it took, in ms.
  DWORD Destroy();

  CRTSPReceiver* filter = nullptr;
  IRTSPReceiver* receiver = nullptr;
  lumora::sinks::CaptureSink* video = nullptr;
  lumora::sinks::CaptureSink* audio = nullptr;
  NoticeWindow notices;

 private:
  IGraphBuilder* graph_ = nullptr;
  IMediaControl* control_ = nullptr;
  bool built_ = false;
};

}  // namespace rtsp_receiver_test
