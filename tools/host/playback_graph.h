// The playback graph: the module's "JPEG HTTP Receiver QXKO" (the recorder build) -> the
// picture sink, with the notice window, configured from the playback options and running.
#pragma once

#include <memory>

#include "lumora/lumora.h"
#include "module_handle.h"
#include "playback_notices.h"
#include "playback_options.h"
#include "playback_sink.h"

class PlaybackGraph {
 public:
  PlaybackGraph();
  ~PlaybackGraph();  // stops the graph and releases everything
  PlaybackGraph(const PlaybackGraph&) = delete;
  PlaybackGraph& operator=(const PlaybackGraph&) = delete;

  // Loads the module, builds, configures and runs the graph; false (with a message) on failure.
  bool Open(const PlaybackOptions& options);

  IJpegHttpSender* Sender() const { return sender_; }
  int PicturesShown() const { return sink_ == nullptr ? 0 : sink_->PicturesShown(); }
  // Returns once the pictures the receiver already holds have reached the sink (bounded), so
  // that a command's result line follows the pictures it brought.
  void Settle() const;
  // Waits until no picture has arrived for `quiet` ms, at most `limit` ms: the last pictures
  // of a run.
  void Drain(int quiet, int limit) const;

 private:
  bool Build();
  void Configure(const PlaybackOptions& options);

  std::unique_ptr<ModuleHandle> module_;
  std::unique_ptr<NoticeWindow> notices_;
  IBaseFilter* receiver_ = nullptr;
  IJpegHttpSender* sender_ = nullptr;
  IJpegHttpReceiver* settings_ = nullptr;
  PictureSink* sink_ = nullptr;
  IGraphBuilder* graph_ = nullptr;
  IMediaControl* control_ = nullptr;
};
