/*
 * Builds and owns the filter graph that takes a recorder's stream through receiver and decoder to
 * a renderer writing PNG files. Open loads the module, lets Build create and connect the filters,
 * lets Configure hand the port, account and URLs to the receiver, and only then runs the graph.
 * Each interface pointer starts null and holds one reference, so the destructor can clean up after
 * an Open that failed halfway.
 */
#include "qmx_graph.h"

#include <dshow_pins.h>

#include <cstdio>
#include <filesystem>

namespace {

template <class T>
void Release(T*& object) {
  // Taking the pointer by reference lets it be cleared as well, so a second call on the same
  // pointer does nothing.
  if (object != nullptr) object->Release();
  object = nullptr;
}

using Setter = HRESULT (STDMETHODCALLTYPE IQmxHttpReceiver::*)(char*);

// Maps a setting name to the receiver method that stores it, or null when the name isn't in the
// table. Names are matched exactly and should agree with QmxHostUrlNames: one listed only there
// would pass the option parser and then be dropped by Put.
Setter UrlSetter(const std::string& name) {
  using Q = IQmxHttpReceiver;
  static const std::pair<const char*, Setter> kSetters[] = {
      {"LoginUrl", &Q::put_LoginUrl},           {"AuthUrl", &Q::put_AuthUrl},
      {"InfoUrl", &Q::put_InfoUrl},             {"ModelUrl", &Q::put_ModelUrl},
      {"StatusUrl", &Q::put_StatusUrl},         {"ScreenUrl", &Q::put_ScreenUrl},
      {"MaskUrl", &Q::put_MaskUrl},             {"KeepAliveUrl", &Q::put_KeepAliveUrl},
      {"LogoutUrl", &Q::put_LogoutUrl},         {"LiveStartUrl", &Q::put_LiveStartUrl},
      {"LiveStopUrl", &Q::put_LiveStopUrl},     {"LiveStreamUrl", &Q::put_LiveStreamUrl},
      {"PlayStreamUrl", &Q::put_PlayStreamUrl}, {"PlayFromTimeUrl", &Q::put_PlayFromTimeUrl},
      {"PlayUrl", &Q::put_PlayUrl},             {"ForwardUrl", &Q::put_ForwardUrl},
      {"ReverseUrl", &Q::put_ReverseUrl},       {"FastForwardUrl", &Q::put_FastForwardUrl},
      {"FastReverseUrl", &Q::put_FastReverseUrl}, {"PlayStopUrl", &Q::put_PlayStopUrl},
      {"StepForwardUrl", &Q::put_StepForwardUrl}, {"StepBackwardUrl", &Q::put_StepBackwardUrl},
      {"StepForwardByTimeUrl", &Q::put_StepForwardByTimeUrl},
      {"StepBackwardByTimeUrl", &Q::put_StepBackwardByTimeUrl},
  };
  for (const auto& [setting, setter] : kSetters) {
    if (name == setting) return setter;
  }
  return nullptr;
}

void Put(IQmxHttpReceiver* receiver, Setter put, const std::string& text) {
  // An empty text leaves the receiver's own value in place, which is how an omitted user name or
  // password is handled.
  if (put == nullptr || text.empty()) return;
  std::string copy = text;
  (receiver->*put)(copy.data());
}

// The port written in the first URL that names one, else 80.
int PortOfUrls(const std::map<std::string, std::string>& urls) {
  for (const auto& [name, url] : urls) {
    const size_t host = url.find("://");
    const size_t colon = url.find(':', host == std::string::npos ? 0 : host + 3);
    const size_t slash = url.find('/', host == std::string::npos ? 0 : host + 3);
    // A colon counts as a port mark only before the first slash after the scheme: "host:8080/a"
    // gives 8080, since atoi stops at the slash, while "host/a:b" names no port and the search
    // goes on. The map is ordered by setting name, so "first" means first by name and not first on
    // the command line.
    if (colon != std::string::npos && (slash == std::string::npos || colon < slash)) return std::atoi(url.c_str() + colon + 1);
  }
  return 80;
}

}  // namespace

QmxHostGraph::QmxHostGraph() = default;

QmxHostGraph::~QmxHostGraph() {
  // The graph is stopped before any filter is released. The module handle is a member, destroyed
  // after this body, so it still exists while the filters made through it are let go.
  if (control_ != nullptr) control_->Stop();
  Release(control_);
  Release(graph_);
  Release(renderer_);
  Release(decoder_);
  Release(receiver_);
  Release(receiverFilter_);
}

bool QmxHostGraph::Open(const QmxHostOptions& options) {
  module_ = std::make_unique<ModuleHandle>("");
  if (!module_->Loaded()) {
    std::fprintf(stderr, "lumora-host: cannot load %s\n", module_->Path().c_str());
    return false;
  }
  if (!Build(options)) return false;
  // The settings go in before Run, so the receiver has its port and URLs by the time the graph
  // starts.
  Configure(options);
  if (FAILED(control_->Run())) {
    std::fprintf(stderr, "lumora-host: the graph does not run\n");
    return false;
  }
  return true;
}

bool QmxHostGraph::Build(const QmxHostOptions& options) {
  IUnknown* object = nullptr;
  const HRESULT receiverMade = module_->Create(CLSID_QmxHttpReceiver, &object);
  // Both interfaces come from the same object, and each successful query adds a reference of its
  // own. The creation reference is then given back, leaving the two members as owners.
  if (object != nullptr) {
    object->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&receiverFilter_));
    object->QueryInterface(IID_IQmxHttpReceiver, reinterpret_cast<void**>(&receiver_));
    object->Release();
  }
  object = nullptr;
  const HRESULT decoderMade = module_->Create(CLSID_QmxDecoder, &object);
  if (object != nullptr) {
    object->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&decoder_));
    object->Release();
  }
  // Tests the pointers rather than the results, which also catches an object that was created but
  // lacks the interface. If both filters are missing, the message names the decoder.
  if (receiverFilter_ == nullptr || receiver_ == nullptr || decoder_ == nullptr) {
    std::fprintf(stderr, "lumora-host: %s serves no %s (0x%08X)\n", module_->Path().c_str(),
                 decoder_ == nullptr ? "QMX Decoder QX" : "QMX HTTP Receiver QX",
                 static_cast<unsigned>(decoder_ == nullptr ? decoderMade : receiverMade));
    return false;
  }
  std::error_code ignored;
  std::filesystem::create_directories(options.outputFolder, ignored);
  renderer_ = new lumora::sinks::VideoRenderer();
  // Takes the reference that the destructor releases.
  renderer_->AddRef();
  renderer_->SetOutputFolder(options.outputFolder, lumora::sinks::ImageFormat::Png);
  // The chain stops at the first failure, and its order matters: the graph must exist before it is
  // queried for its control, and filters must be added before their pins are connected.
  if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                              reinterpret_cast<void**>(&graph_))) ||
      FAILED(graph_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control_))) ||
      FAILED(graph_->AddFilter(receiverFilter_, u"QMX HTTP Receiver QX")) ||
      FAILED(graph_->AddFilter(decoder_, u"QMX Decoder QX")) || FAILED(graph_->AddFilter(renderer_, u"Renderer")) ||
      FAILED(lumora::ConnectFirstPins(graph_, receiverFilter_, decoder_)) ||
      FAILED(lumora::ConnectFirstPins(graph_, decoder_, renderer_))) {
    std::fprintf(stderr, "lumora-host: cannot build receiver -> decoder -> renderer\n");
    return false;
  }
  return true;
}

void QmxHostGraph::Configure(const QmxHostOptions& options) {
  // A port given by option, or set by the simulated recorder, wins over one found in the URLs.
  receiver_->put_Port(options.port != 0 ? options.port : PortOfUrls(options.urls));
  receiver_->put_ProxyMode(1);
  receiver_->put_Timeout(5);
  receiver_->put_RetryCount(2);
  receiver_->put_RetryInterval(1);
  Put(receiver_, &IQmxHttpReceiver::put_UserName, options.user);
  Put(receiver_, &IQmxHttpReceiver::put_Password, options.password);
  for (const auto& [name, url] : options.urls) Put(receiver_, UrlSetter(name), url);
}
