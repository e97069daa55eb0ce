// The module's live graph for the benchmarks: the camera JPEG HTTP receiver reading the
// simulated camera, through "JPEG Decoder QXKO" at an output size or straight, into a sink of
// the caller's.
#pragma once

#include <streams.h>

#include "bench_device.h"
#include "lumora/jpeg_http_receiver.h"

namespace bench {

class LiveGraph {
 public:
  // `sink` is the caller's filter (the graph holds a reference while it lives); without
  // `decode` the receiver's pictures go to it as they are.
  LiveGraph(const DeviceProcess& device, IBaseFilter* sink, bool decode, int outWidth, int outHeight);
  ~LiveGraph();
  LiveGraph(const LiveGraph&) = delete;
  LiveGraph& operator=(const LiveGraph&) = delete;

  bool Connected() const { return connected_; }
  // Runs the graph and starts live view.
  bool Start();
  // Stops live view and the graph (also done when it goes).
  void Stop();

 private:
  bool connected_ = false;
  bool running_ = false;
  IBaseFilter* receiver_ = nullptr;
  IBaseFilter* decoder_ = nullptr;
  IJpegHttpReceiver* live_ = nullptr;
  IGraphBuilder* graph_ = nullptr;
  IMediaControl* control_ = nullptr;
};

}  // namespace bench
