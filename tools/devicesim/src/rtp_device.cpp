#include "devicesim/rtp_device.h"

#include <algorithm>

#include "rtp_impl.h"

namespace devicesim {

RtpDevice::Impl::Impl(RtpDeviceConfig& config, RtpDeviceFaults& faults)
    : config(config),
      faults(faults),
      login({config.user, config.password, config.loginKey, config.sessionOnLoginPage, 4100, &faults.refuseLogin}),
      shared(config, faults) {
  shared.expired = [this](const std::string& owner) { return Expired(owner); };
}

std::shared_ptr<const RtpMedia> RtpDevice::Impl::MediaFor(RtpCodec codec, std::string* error) {
  std::lock_guard<std::mutex> guard(lock);
  auto it = media.find(codec);
  if (it != media.end()) return it->second;
  auto source = config.sources.find(codec);
  auto loaded = std::make_shared<RtpMedia>();
  if (!LoadRtpMedia(codec, source == config.sources.end() ? RtpSource{} : source->second, config.audioSamplesPerPacket,
                    loaded.get(), error)) {
    return nullptr;
  }
  media[codec] = loaded;
  return loaded;
}

bool RtpDevice::Impl::StartStream(const RtpStreamRequest& request, std::string* error, RtpStreamInfo* started) {
  RtpStreamSetup setup;
  setup.request = request;
  if (request.port <= 0 || request.port >= 65535) {
    *error = "no port to send to";
    return false;
  }
  bool resolved = false;
  InNetworkNamespace(config.networkNamespace,
                     [&] { resolved = ResolveUdp(request.destination, request.port, &setup.destination); });
  if (!resolved) {
    *error = "cannot resolve " + request.destination;
    return false;
  }
  setup.media = MediaFor(request.codec, error);
  if (!setup.media) return false;
  setup.payloadType = request.payloadType >= 0 ? request.payloadType : setup.media->payloadType;
  // A new start to the same destination replaces the stream that runs there.
  const std::string host = setup.destination.Host();
  StopStreams([&](const RtpStream& s) { return s.Setup().destination.Port() == request.port && s.Info().destination == host; },
              "stream restarted");
  KeepAlive(request.owner);
  auto stream = std::make_shared<RtpStream>(std::move(setup), shared);
  if (!stream->Start(error)) return false;
  if (started != nullptr) *started = stream->Info();
  std::lock_guard<std::mutex> guard(lock);
  streams.erase(std::remove_if(streams.begin(), streams.end(),
                               [&](const std::shared_ptr<RtpStream>& s) {
                                 return s->Ended() && s->Setup().destination.Port() == request.port;
                               }),
                streams.end());
  streams.push_back(std::move(stream));
  return true;
}

int RtpDevice::Impl::StopStreams(const std::function<bool(const RtpStream&)>& match, const std::string& reason) {
  std::vector<std::shared_ptr<RtpStream>> picked;
  {
    std::lock_guard<std::mutex> guard(lock);
    for (const std::shared_ptr<RtpStream>& stream : streams) {
      if (!stream->Ended() && match(*stream)) picked.push_back(stream);
    }
  }
  // Outside the lock: a stop waits for the stream's thread, which may be in a hook.
  for (const std::shared_ptr<RtpStream>& stream : picked) stream->Stop(reason);
  return static_cast<int>(picked.size());
}

void RtpDevice::Impl::KeepAlive(const std::string& owner) {
  std::lock_guard<std::mutex> guard(aliveLock);
  alive[owner] = std::chrono::steady_clock::now();
}

bool RtpDevice::Impl::Expired(const std::string& owner) const {
  if (config.keepAliveTimeoutSeconds <= 0 || owner.empty()) return false;
  std::lock_guard<std::mutex> guard(aliveLock);
  auto it = alive.find(owner);
  return it != alive.end() && std::chrono::steady_clock::now() - it->second > std::chrono::seconds(config.keepAliveTimeoutSeconds);
}

RtpDevice::RtpDevice(RtpDeviceConfig config) : config_(std::move(config)) {
  if (config_.user.empty()) config_.user = config_.kind == DeviceKind::kRecorder ? "ADMIN" : "admin";
  if (config_.portParamName.empty()) config_.portParamName = config_.kind == DeviceKind::kRecorder ? "PORT" : "my_port";
  if (config_.channels.empty()) config_.channels = {RtpCodec::kH264};
  impl_ = std::make_unique<Impl>(config_, faults_);
  if (config_.tls) impl_->tls = std::make_unique<TlsIdentity>();
}

RtpDevice::~RtpDevice() { Stop(); }

bool RtpDevice::Start(std::string* error) {
  std::string ignored;
  std::string& reason = error != nullptr ? *error : ignored;
  if (Running()) return true;
  for (RtpCodec codec : config_.channels) {
    if (!impl_->MediaFor(codec, &reason)) return false;
  }
  bool listening = false;
  const bool entered = InNetworkNamespace(config_.networkNamespace, [&] {
    listening = impl_->front.Start(config_.host, config_.port, impl_->tls.get(),
                                   [this](httplib::Server& server) { impl_->RegisterRoutes(server); }, &faults_.unresponsive);
  });
  if (!entered || !listening) {
    reason = entered ? "cannot listen on " + config_.host + ":" + std::to_string(config_.port)
                     : "cannot enter the network namespace " + config_.networkNamespace;
    return false;
  }
  if (!config_.autoMulticastGroup.empty()) {
    RtpStreamRequest request;
    request.destination = config_.autoMulticastGroup;
    request.port = config_.autoMulticastPort;
    request.codec = config_.autoMulticastCodec;
    if (!impl_->StartStream(request, &reason)) {
      Stop();
      return false;
    }
  }
  return true;
}

void RtpDevice::Stop() {
  impl_->StopStreams([](const RtpStream&) { return true; }, "device stopped");
  impl_->front.Stop();
}

bool RtpDevice::Restart() {
  Stop();
  return Start();
}

bool RtpDevice::Running() const { return impl_->front.Running(); }
int RtpDevice::Port() const { return impl_->front.Port(); }

std::string RtpDevice::BaseUrl() const {
  return impl_->front.BaseUrl(config_.host, config_.tls);
}

std::string RtpDevice::Url(const std::string& pathAndQuery) const { return BaseUrl() + pathAndQuery; }

std::string RtpDevice::CertificatePem() const { return impl_->tls ? impl_->tls->CertificatePem() : std::string(); }

std::map<std::string, std::string> RtpDevice::ReceiverUrls(const std::string& codec, const std::string& multicastGroup) const {
  const bool recorder = config_.kind == DeviceKind::kRecorder;
  // The start request names the channel (recorder), and the codec and group when asked.
  std::string start = recorder ? "?CAM=1" : "";
  auto add = [&start](const std::string& name, const std::string& value) {
    start += (start.empty() ? "?" : "&") + name + "=" + value;
  };
  if (!codec.empty()) add(recorder ? "CODEC" : "codec", codec);
  if (!multicastGroup.empty()) add(recorder ? "MCAST" : "mcast", multicastGroup);
  std::map<std::string, std::string> urls = {
      {"DeviceAddress", config_.host},
      {"HttpPort", std::to_string(Port())},
      {"PortParamName", config_.portParamName},
      {"UserName", config_.user},
      {"Password", config_.password},
      {"ParameterUrl", Url(DevicePaths::kSettings)},
      {"DeviceInfoUrl1", Url(RtpPaths::kSetup + start)},
      {"DeviceInfoUrl2", Url(RtpPaths::kStart + start)},
      {"LiveStopUrl", Url(RtpPaths::kStop)},
      {"KeepAlivePath", Url(RtpPaths::kKeepAlive)},
  };
  if (recorder) {
    urls["LoginPageUrl"] = Url(DevicePaths::kLoginPage);
    urls["LoginUrl"] = Url(DevicePaths::kLogin);
    urls["LogoutUrl"] = Url(DevicePaths::kLogout);
    urls["MaskUrl"] = Url(DevicePaths::kMask);
  } else {
    urls["ExtraUrl"] = Url(RtpPaths::kExtra);
    urls["IntervalUrl"] = Url(RtpPaths::kInterval);
    urls["CameraIdUrl"] = Url(DevicePaths::kCameraId);
    urls["BlackWhiteUrl"] = Url(DevicePaths::kBlackWhite);
  }
  return urls;
}

std::vector<RecordedRequest> RtpDevice::Requests() const { return impl_->front.Requests(); }
std::vector<RecordedRequest> RtpDevice::RequestsFor(const std::string& path) const { return impl_->front.RequestsFor(path); }

bool RtpDevice::WaitForRequests(const std::string& path, size_t count, std::chrono::milliseconds timeout) const {
  return impl_->front.WaitForRequests(path, count, timeout);
}

void RtpDevice::ClearRequests() { impl_->front.ClearRequests(); }
void RtpDevice::SetStatusOverride(const std::string& path, int status) { impl_->front.SetStatusOverride(path, status); }
void RtpDevice::SetPassword(const std::string& password) { impl_->login.SetPassword(password); }
std::vector<std::string> RtpDevice::Sessions() const { return impl_->login.Sessions(); }

std::string RtpDevice::MaskOf(const std::string& session) const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  auto it = impl_->masks.find(session);
  return it == impl_->masks.end() ? std::string() : it->second;
}

CameraState RtpDevice::CameraSettings() const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  return impl_->camera;
}

int RtpDevice::CameraInterval() const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  return impl_->cameraInterval;
}

bool RtpDevice::StartStream(const RtpStreamRequest& request, std::string* error) {
  std::string ignored;
  return impl_->StartStream(request, error != nullptr ? error : &ignored);
}

bool RtpDevice::StopStream(int port, const std::string& destination) {
  return impl_->StopStreams(
             [&](const RtpStream& s) {
               return s.Setup().destination.Port() == port && (destination.empty() || s.Info().destination == destination);
             },
             "stream stopped") > 0;
}

std::vector<RtpStreamInfo> RtpDevice::Streams() const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  std::vector<RtpStreamInfo> out;
  for (const std::shared_ptr<RtpStream>& stream : impl_->streams) out.push_back(stream->Info());
  return out;
}

RtpStreamInfo RtpDevice::Stream(int port) const {
  RtpStreamInfo found;
  for (const RtpStreamInfo& info : Streams()) {
    if (info.port == port) found = info;
  }
  return found;
}

bool RtpDevice::WaitForStream(int port, const std::function<bool(const RtpStreamInfo&)>& until,
                              std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const RtpStreamInfo info = Stream(port);
    if (info.port == port && until(info)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void RtpDevice::SetPacketPattern(const std::string& pattern) {
  std::lock_guard<std::mutex> guard(impl_->shared.lock);
  impl_->shared.pattern = pattern;
}

void RtpDevice::JumpSequence(int delta) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  for (const std::shared_ptr<RtpStream>& stream : impl_->streams) stream->JumpSequence(delta);
}

void RtpDevice::ChangeSsrc(uint32_t ssrc) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  for (const std::shared_ptr<RtpStream>& stream : impl_->streams) stream->ChangeSsrc(ssrc);
}

std::vector<ReceivedRtcp> RtpDevice::ReceivedReports() const {
  std::lock_guard<std::mutex> guard(impl_->shared.lock);
  return impl_->shared.reports;
}

bool RtpDevice::WaitForReports(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> guard(impl_->shared.lock);
  return impl_->shared.changed.wait_for(guard, timeout, [&] { return impl_->shared.reports.size() >= count; });
}

void RtpDevice::ClearReports() {
  std::lock_guard<std::mutex> guard(impl_->shared.lock);
  impl_->shared.reports.clear();
}

void RtpDevice::SetDatagramHook(std::function<void(const RtpSentDatagram&)> hook) {
  std::lock_guard<std::mutex> guard(impl_->shared.lock);
  impl_->shared.hook = std::move(hook);
}

}  // namespace devicesim
