#include "playback_graph.h"

#include <dshow_pins.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "graph_helpers.h"

namespace {

using Clock = std::chrono::steady_clock;

void Put(IJpegHttpSender* sender, HRESULT (STDMETHODCALLTYPE IJpegHttpSender::*put)(char*), const std::string& text) {
  if (text.empty()) return;
  std::string copy = text;
  (sender->*put)(copy.data());
}

}  // namespace

PlaybackGraph::PlaybackGraph() = default;

PlaybackGraph::~PlaybackGraph() {
  if (control_ != nullptr) control_->Stop();
  Release(control_);
  Release(graph_);
  Release(settings_);
  Release(sender_);
  Release(receiver_);
  Release(sink_);
  // The receiver is gone, so nothing posts to the window any more.
  notices_.reset();
}

bool PlaybackGraph::Open(const PlaybackOptions& options) {
  module_ = std::make_unique<ModuleHandle>("");
  notices_ = std::make_unique<NoticeWindow>();
  if (!module_->Loaded() || notices_->Handle() == nullptr) {
    std::fprintf(stderr, "lumora-host: cannot load %s or make the notice window\n", module_->Path().c_str());
    return false;
  }
  if (!Build()) return false;
  Configure(options);
  control_->Run();
  return true;
}

bool PlaybackGraph::Build() {
  IUnknown* object = nullptr;
  module_->Create(CLSID_JpegHttpReceiverQxko, &object);
  if (object != nullptr) {
    object->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&receiver_));
    object->QueryInterface(IID_IJpegHttpSenderQxko, reinterpret_cast<void**>(&sender_));
    object->QueryInterface(IID_IJpegHttpReceiverQxko, reinterpret_cast<void**>(&settings_));
    object->Release();
  }
  sink_ = new PictureSink();
  sink_->AddRef();
  if (receiver_ == nullptr || sender_ == nullptr || settings_ == nullptr ||
      FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                              reinterpret_cast<void**>(&graph_))) ||
      FAILED(graph_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control_))) ||
      FAILED(graph_->AddFilter(receiver_, u"JPEG HTTP Receiver QXKO")) ||
      FAILED(graph_->AddFilter(sink_, u"Picture sink")) ||
      FAILED(lumora::ConnectFirstPins(graph_, receiver_, sink_))) {
    std::fprintf(stderr, "lumora-host: cannot build the receiver -> picture sink graph from %s\n",
                 module_->Path().c_str());
    return false;
  }
  return true;
}

void PlaybackGraph::Configure(const PlaybackOptions& o) {
  sender_->put_HttpPort(o.port);
  sender_->put_ProxyMode(1);
  sender_->put_HttpTimeout(5);
  sender_->put_RetryInterval(1);
  sender_->put_NotifyWindow(notices_->Handle());
  // Sample start times become the pictures' recording times, which the sink prints.
  settings_->put_PictureTimeStamps(1);
  Put(sender_, &IJpegHttpSender::put_UserName, o.user);
  Put(sender_, &IJpegHttpSender::put_Password, o.password);
  Put(sender_, &IJpegHttpSender::put_LiveStreamUrl, o.streamUrl);
  Put(sender_, &IJpegHttpSender::put_LoginPageUrl, o.loginPageUrl);
  Put(sender_, &IJpegHttpSender::put_LoginUrl, o.loginUrl);
  Put(sender_, &IJpegHttpSender::put_LogoutUrl, o.logoutUrl);
  Put(sender_, &IJpegHttpSender::put_SettingsUrl, o.settingsUrl);
  Put(sender_, &IJpegHttpSender::put_PlayUrl1, o.play.playTime);
  Put(sender_, &IJpegHttpSender::put_PlayUrl2, o.play.playLatest);
  Put(sender_, &IJpegHttpSender::put_PlayUrl3, o.play.forward);
  Put(sender_, &IJpegHttpSender::put_PlayUrl4, o.play.backward);
  Put(sender_, &IJpegHttpSender::put_PlayUrl5, o.play.fastForward);
  Put(sender_, &IJpegHttpSender::put_PlayUrl6, o.play.fastBackward);
  Put(sender_, &IJpegHttpSender::put_StopPlayUrl, o.play.stopPlay);
  Put(sender_, &IJpegHttpSender::put_NextFrameUrl, o.play.nextPicture);
  Put(sender_, &IJpegHttpSender::put_PrevFrameUrl, o.play.prevPicture);
  Put(sender_, &IJpegHttpSender::put_PlayModeUrl, o.play.playMode);
  Put(sender_, &IJpegHttpSender::put_PlayRateUrl, o.play.playRate);
}

void PlaybackGraph::Settle() const {
  const auto deadline = Clock::now() + std::chrono::seconds(1);
  float rate = 0;
  float reserved = 0;
  LONG queued = 0;
  while (SUCCEEDED(settings_->get_FrameRate(&rate, &reserved, &queued)) && queued > 0 && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The picture last taken from the queue may still be on its way through the pin.
  Drain(30, 300);
}

void PlaybackGraph::Drain(int quiet, int limit) const {
  WaitWhileArriving([this] { return sink_->SamplesArrived(); }, quiet, limit);
}
