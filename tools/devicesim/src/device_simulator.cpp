#include "devicesim/device_simulator.h"

#include <algorithm>
#include <fstream>
#include <strings.h>

#include "device_impl.h"
#include "devicesim/test_pictures.h"

namespace devicesim {

std::string RecordedRequest::Header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  }
  return {};
}

DeviceSimulator::DeviceSimulator(DeviceConfig config) : config_(std::move(config)) {
  if (config_.user.empty()) config_.user = config_.kind == DeviceKind::kRecorder ? "ADMIN" : "admin";
  if (config_.distinctPictures < 1) config_.distinctPictures = 1;
  impl_ = std::make_unique<Impl>(config_, faults_);
  impl_->loginKey = config_.loginKey;
  impl_->password = config_.password;
  impl_->recordingEnd = config_.recordingEndSeconds;
  for (int i = 0; i < config_.distinctPictures; ++i) {
    impl_->pictures.push_back(EncodeTestJpeg(config_.width, config_.height, static_cast<uint32_t>(i), config_.quality));
  }
  if (config_.tls) impl_->tls = std::make_unique<TlsIdentity>();
}

DeviceSimulator::~DeviceSimulator() { Stop(); }

bool DeviceSimulator::Start() {
  if (impl_->running) return true;
  impl_->stopping = false;
  if (impl_->tls) {
    impl_->server = std::make_unique<httplib::SSLServer>(impl_->tls->Certificate(), impl_->tls->Key());
  } else {
    impl_->server = std::make_unique<httplib::Server>();
  }
  httplib::Server& server = *impl_->server;
  // Streams hold a worker each for as long as they run; leave room for the other requests.
  const size_t workers = static_cast<size_t>(std::max(config_.streams, 1)) + 4;
  server.new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
  impl_->RegisterRoutes(server);
  const int wanted = impl_->port > 0 ? impl_->port : config_.port;
  if (wanted > 0) {
    if (!server.bind_to_port(config_.host, wanted)) return false;
    impl_->port = wanted;
  } else {
    impl_->port = server.bind_to_any_port(config_.host);
    if (impl_->port <= 0) return false;
  }
  impl_->running = true;
  impl_->thread = std::thread([&server] { server.listen_after_bind(); });
  // cpp-httplib's stop() does nothing before the accept loop runs, so a device stopped right
  // after its start would never stop: return only once the loop runs.
  for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void DeviceSimulator::Stop() {
  if (!impl_->running) return;
  impl_->stopping = true;
  impl_->changed.notify_all();
  impl_->server->stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->server.reset();  // waits for the workers, whose streams see the stop at once
  impl_->running = false;
}

bool DeviceSimulator::Restart() {
  Stop();
  return Start();
}

bool DeviceSimulator::Running() const { return impl_->running; }
int DeviceSimulator::Port() const { return impl_->port; }

std::string DeviceSimulator::BaseUrl() const {
  const bool v6 = config_.host.find(':') != std::string::npos;
  const std::string host = v6 ? "[" + config_.host + "]" : config_.host;
  return std::string(config_.tls ? "https://" : "http://") + host + ":" + std::to_string(impl_->port);
}

std::string DeviceSimulator::Url(const std::string& pathAndQuery) const { return BaseUrl() + pathAndQuery; }

std::string DeviceSimulator::CertificatePem() const { return impl_->tls ? impl_->tls->CertificatePem() : std::string(); }

bool DeviceSimulator::WriteCertificatePem(const std::string& path) const {
  if (!impl_->tls) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << CertificatePem();
  return static_cast<bool>(out);
}

void DeviceSimulator::SetStatusOverride(const std::string& path, int status) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  if (status == 0) {
    impl_->statusOverrides.erase(path);
  } else {
    impl_->statusOverrides[path] = status;
  }
}

void DeviceSimulator::SetLoginKey(const std::string& key) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  impl_->loginKey = key;
}

void DeviceSimulator::SetPassword(const std::string& password) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  impl_->password = password;
}

std::vector<RecordedRequest> DeviceSimulator::Requests() const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  return impl_->requests;
}

std::vector<RecordedRequest> DeviceSimulator::RequestsFor(const std::string& path) const {
  std::vector<RecordedRequest> out;
  for (RecordedRequest& request : Requests()) {
    if (request.path == path) out.push_back(std::move(request));
  }
  return out;
}

bool DeviceSimulator::WaitForRequests(const std::string& path, size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> guard(impl_->lock);
  return impl_->changed.wait_for(guard, timeout, [&] {
    size_t n = 0;
    for (const RecordedRequest& request : impl_->requests) {
      if (path.empty() || request.path == path) ++n;
    }
    return n >= count;
  });
}

void DeviceSimulator::ClearRequests() {
  std::lock_guard<std::mutex> guard(impl_->lock);
  impl_->requests.clear();
}

uint64_t DeviceSimulator::PicturesSent() const { return impl_->picturesSent; }
uint64_t DeviceSimulator::BytesSent() const { return impl_->bytesSent; }
int DeviceSimulator::OpenStreams() const { return impl_->openStreams; }

std::vector<std::string> DeviceSimulator::Sessions() const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  return impl_->sessions;
}

void DeviceSimulator::SetPictureWrittenHook(std::function<void(uint32_t, std::chrono::steady_clock::time_point)> hook) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  impl_->pictureHook = std::move(hook);
}

std::vector<uint8_t> DeviceSimulator::PictureBytes(int n) const {
  return impl_->pictures[static_cast<size_t>(n) % impl_->pictures.size()];
}

}  // namespace devicesim
