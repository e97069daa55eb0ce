// The graph of `lumora-host qmx`: the module's "QMX HTTP Receiver QX" -> "QMX Decoder QX" ->
// the platform's video renderer stand-in writing every picture as a PNG file.
#pragma once

#include <streams.h>

#include <dshow_sinks.h>

#include <memory>
#include <string>

#include "lumora/lumora.h"
#include "module_handle.h"
#include "qmx_options.h"

class QmxHostGraph {
 public:
  QmxHostGraph();
  ~QmxHostGraph();  // stops the graph and releases everything
  QmxHostGraph(const QmxHostGraph&) = delete;
  QmxHostGraph& operator=(const QmxHostGraph&) = delete;

  // Loads the module, builds and configures the graph and runs it; false (with a message).
  bool Open(const QmxHostOptions& options);

  IQmxHttpReceiver* Receiver() const { return receiver_; }
  int FramesWritten() const { return renderer_ == nullptr ? 0 : renderer_->FramesWritten(); }

 private:
  bool Build(const QmxHostOptions& options);
  void Configure(const QmxHostOptions& options);

  std::unique_ptr<ModuleHandle> module_;
  IBaseFilter* receiverFilter_ = nullptr;
  IQmxHttpReceiver* receiver_ = nullptr;
  IBaseFilter* decoder_ = nullptr;
  lumora::sinks::VideoRenderer* renderer_ = nullptr;
  IGraphBuilder* graph_ = nullptr;
  IMediaControl* control_ = nullptr;
};
