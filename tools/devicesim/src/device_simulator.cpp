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
  impl_->recordingEnd = config_.recordingEndSeconds;
  for (int i = 0; i < config_.distinctPictures; ++i) {
    impl_->pictures.push_back(EncodeTestJpeg(config_.width, config_.height, static_cast<uint32_t>(i), config_.quality));
  }
  if (config_.tls) impl_->tls = std::make_unique<TlsIdentity>();
}

DeviceSimulator::~DeviceSimulator() { Stop(); }

bool DeviceSimulator::Start() {
  // Streams hold a worker each for as long as they run; leave room for the other requests.
  const size_t workers = std::max<size_t>(static_cast<size_t>(std::max(config_.streams, 1)) + 4, 32);
  return impl_->front.Start(config_.host, config_.port, impl_->tls.get(),
                            [this](httplib::Server& server) { impl_->RegisterRoutes(server); }, &faults_.unresponsive,
                            workers);
}

void DeviceSimulator::Stop() { impl_->front.Stop(); }

bool DeviceSimulator::Restart() {
  Stop();
  return Start();
}

bool DeviceSimulator::Running() const { return impl_->front.Running(); }
int DeviceSimulator::Port() const { return impl_->front.Port(); }

std::string DeviceSimulator::BaseUrl() const {
  return impl_->front.BaseUrl(config_.host, config_.tls);
}

std::string DeviceSimulator::Url(const std::string& pathAndQuery) const { return BaseUrl() + pathAndQuery; }

std::string DeviceSimulator::CertificatePem() const { return impl_->tls ? impl_->tls->CertificatePem() : std::string(); }

bool DeviceSimulator::WriteCertificatePem(const std::string& path) const {
  if (!impl_->tls) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << CertificatePem();
  return static_cast<bool>(out);
}

void DeviceSimulator::SetStatusOverride(const std::string& path, int status) { impl_->front.SetStatusOverride(path, status); }

void DeviceSimulator::SetLoginKey(const std::string& key) { impl_->login.SetLoginKey(key); }

void DeviceSimulator::SetPassword(const std::string& password) { impl_->login.SetPassword(password); }

std::vector<RecordedRequest> DeviceSimulator::Requests() const { return impl_->front.Requests(); }

std::vector<RecordedRequest> DeviceSimulator::RequestsFor(const std::string& path) const {
  return impl_->front.RequestsFor(path);
}

bool DeviceSimulator::WaitForRequests(const std::string& path, size_t count, std::chrono::milliseconds timeout) const {
  return impl_->front.WaitForRequests(path, count, timeout);
}

void DeviceSimulator::ClearRequests() { impl_->front.ClearRequests(); }

uint64_t DeviceSimulator::PicturesSent() const { return impl_->picturesSent; }
uint64_t DeviceSimulator::BytesSent() const { return impl_->bytesSent; }
int DeviceSimulator::OpenStreams() const { return impl_->openStreams; }

std::vector<std::string> DeviceSimulator::Sessions() const { return impl_->login.Sessions(); }

void DeviceSimulator::SetPictureWrittenHook(std::function<void(uint32_t, std::chrono::steady_clock::time_point)> hook) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  impl_->pictureHook = std::move(hook);
}

std::vector<uint8_t> DeviceSimulator::PictureBytes(int n) const {
  return impl_->pictures[static_cast<size_t>(n) % impl_->pictures.size()];
}

}  // namespace devicesim
