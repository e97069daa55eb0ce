// The graph of `lumora-host wzf`: the module's "WZF File Reader QX" -> "QMX Decoder QX" -> the
// platform's video renderer stand-in writing every picture as a PNG file, with the notice
// window, the recording opened and the graph running.
#pragma once

#include <memory>
#include <string>

#include <dshow_sinks.h>

#include "lumora/lumora.h"
#include "module_handle.h"
#include "playback_notices.h"

class WzfGraph {
 public:
  WzfGraph();
  ~WzfGraph();  // stops the graph and releases everything
  WzfGraph(const WzfGraph&) = delete;
  WzfGraph& operator=(const WzfGraph&) = delete;

  // False (with a message) when the module, the filters, the connections or the file fail.
  bool Open(const std::string& file, const std::string& outputFolder);

  IWZfFileReader* Reader() const { return reader_; }
  int PicturesShown() const { return renderer_ == nullptr ? 0 : renderer_->FramesWritten(); }
  // get_CurrentTime's text.
  std::string CurrentTime() const;
  // Waits until no picture has reached the renderer for `quiet` ms, at most `limit` ms.
  void Drain(int quiet, int limit) const;

 private:
  bool Build(const std::string& outputFolder);

  std::unique_ptr<ModuleHandle> module_;
  std::unique_ptr<NoticeWindow> notices_;
  IBaseFilter* readerFilter_ = nullptr;
  IWZfFileReader* reader_ = nullptr;
  IBaseFilter* decoder_ = nullptr;
  lumora::sinks::VideoRenderer* renderer_ = nullptr;
  IGraphBuilder* graph_ = nullptr;
  IMediaControl* control_ = nullptr;
};
