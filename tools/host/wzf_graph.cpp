/*
 * Brings up a playback graph in stages: Open loads the module and makes the notice window, Build
 * creates and connects the filters, then the recording is opened and the graph run. The COM
 * pointers are raw and owned here, so a stage that fails leaves what it obtained for the
 * destructor. CurrentTime and Drain use the reader and renderer unchecked and need a successful
 * Open first.
 */
#include "wzf_graph.h"

#include <dshow_pins.h>

#include <cstdio>

#include "graph_helpers.h"

WzfGraph::WzfGraph() = default;

WzfGraph::~WzfGraph() {
  // Streaming stops before the references go. The notice window outlasts the reference to the
  // reader that was given its handle, and module_ is destroyed only after this body.
  if (control_ != nullptr) control_->Stop();
  Release(control_);
  Release(graph_);
  Release(reader_);
  Release(readerFilter_);
  Release(decoder_);
  if (renderer_ != nullptr) renderer_->Release();
  notices_.reset();
}

bool WzfGraph::Build(const std::string& outputFolder) {
  IUnknown* object = nullptr;
  module_->Create(CLSID_WzfFileReaderQx, &object);
  if (object != nullptr) {
    // Both queries address one object: the graph takes it as a filter, Open calls its file
    // interface. Each adds a reference, so the first one is dropped below.
    object->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&readerFilter_));
    object->QueryInterface(IID_IWZfFileReader, reinterpret_cast<void**>(&reader_));
    object->Release();
  }
  module_->Create(CLSID_QmxDecoder, &object);
  if (object != nullptr) {
    object->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&decoder_));
    object->Release();
  }
  if (readerFilter_ == nullptr || reader_ == nullptr || decoder_ == nullptr) {
    std::fprintf(stderr, "lumora-host: %s does not serve the WZF reader and the QMX decoder\n", module_->Path().c_str());
    return false;
  }
  renderer_ = new lumora::sinks::VideoRenderer();
  // This reference belongs to WzfGraph and is given back in the destructor; the graph holds its
  // own after AddFilter.
  renderer_->AddRef();
  // The decoder paces the pictures itself and sends them without time stamps.
  renderer_->SetSynchronized(false);
  renderer_->SetLateLimit(-1);
  renderer_->SetOutputFolder(outputFolder, lumora::sinks::ImageFormat::Png);
  if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                              reinterpret_cast<void**>(&graph_))) ||
      FAILED(graph_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control_))) ||
      FAILED(graph_->AddFilter(readerFilter_, u"WZF File Reader QX")) || FAILED(graph_->AddFilter(decoder_, u"QMX Decoder QX")) ||
      FAILED(graph_->AddFilter(renderer_, u"Video Renderer")) ||
      FAILED(lumora::ConnectFirstPins(graph_, readerFilter_, decoder_)) ||
      FAILED(lumora::ConnectFirstPins(graph_, decoder_, renderer_))) {
    std::fprintf(stderr, "lumora-host: cannot build the reader -> decoder -> renderer graph\n");
    return false;
  }
  return true;
}

bool WzfGraph::Open(const std::string& file, const std::string& outputFolder) {
  module_ = std::make_unique<ModuleHandle>("");
  notices_ = std::make_unique<NoticeWindow>(NoticeSource::kWzfReader);
  if (!module_->Loaded() || notices_->Handle() == nullptr) {
    std::fprintf(stderr, "lumora-host: cannot load %s or make the notice window\n", module_->Path().c_str());
    return false;
  }
  if (!Build(outputFolder)) return false;
  // Set before OpenFile, so a notice raised while opening would already have a window to go to.
  reader_->put_NotifyWindow(notices_->Handle());
  std::string name = file;
  const HRESULT opened = reader_->OpenFile(name.data(), 0);
  if (FAILED(opened)) {
    std::fprintf(stderr, "lumora-host: %s is not a recording the reader opens\n", file.c_str());
    return false;
  }
  // Run may answer S_FALSE while the graph is still getting ready, which counts as success here.
  return SUCCEEDED(control_->Run());
}

std::string WzfGraph::CurrentTime() const {
  // Zeroed first, so the result is an empty text if the call writes nothing.
  char text[kWzfTextBytes] = {};
  reader_->get_CurrentTime(text);
  return text;
}

void WzfGraph::Drain(int quiet, int limit) const {
  WaitWhileArriving([this] { return renderer_->FramesDrawn(); }, quiet, limit);
}
