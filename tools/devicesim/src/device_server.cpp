#include "device_server.h"

namespace devicesim {

bool DeviceServer::Start(const std::string& host, int port, const TlsIdentity* tls, const Routes& routes,
                         const std::atomic<bool>* unresponsive, size_t workers) {
  if (running_) return true;
  stopping_ = false;
  if (tls != nullptr) {
    server_ = std::make_unique<httplib::SSLServer>(tls->Certificate(), tls->Key());
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  httplib::Server& server = *server_;
  // Streams hold a worker each for as long as they run.
  server.new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
  server.set_pre_routing_handler([this, unresponsive](const httplib::Request& request, httplib::Response& response) {
    Record(request);
    while (unresponsive != nullptr && *unresponsive && !stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (stopping_) {
      response.status = 503;
      return httplib::Server::HandlerResponse::Handled;
    }
    const int status = StatusOverrideFor(request.path);
    if (status == 0) return httplib::Server::HandlerResponse::Unhandled;
    response.status = status;
    return httplib::Server::HandlerResponse::Handled;
  });
  routes(server);
  const int wanted = port_ > 0 ? port_ : port;
  if (wanted > 0) {
    if (!server.bind_to_port(host, wanted)) return false;
    port_ = wanted;
  } else {
    port_ = server.bind_to_any_port(host);
    if (port_ <= 0) return false;
  }
  running_ = true;
  thread_ = std::thread([&server] { server.listen_after_bind(); });
  // cpp-httplib's stop() does nothing before the accept loop runs, so a device stopped right
  // after its start would never stop: return only once the loop runs.
  for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void DeviceServer::Stop() {
  if (!running_) return;
  stopping_ = true;
  changed_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();  // waits for the workers, whose answers see the stop at once
  running_ = false;
}

std::string DeviceServer::BaseUrl(const std::string& host, bool tls) const {
  const bool v6 = host.find(':') != std::string::npos;
  return std::string(tls ? "https://" : "http://") + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port_);
}

void DeviceServer::Record(const httplib::Request& request) {
  RecordedRequest record;
  record.method = request.method;
  record.target = request.target;
  record.path = request.path;
  for (const auto& [name, value] : request.headers) {
    // cpp-httplib adds the peer's address and port as pseudo headers; they were not sent.
    if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
    record.headers.emplace_back(name, value);
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    requests_.push_back(std::move(record));
  }
  changed_.notify_all();
}

int DeviceServer::StatusOverrideFor(const std::string& path) const {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = statusOverrides_.find(path);
  return it == statusOverrides_.end() ? 0 : it->second;
}

void DeviceServer::SetStatusOverride(const std::string& path, int status) {
  std::lock_guard<std::mutex> guard(lock_);
  if (status == 0) {
    statusOverrides_.erase(path);
  } else {
    statusOverrides_[path] = status;
  }
}

std::vector<RecordedRequest> DeviceServer::Requests() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

std::vector<RecordedRequest> DeviceServer::RequestsFor(const std::string& path) const {
  std::vector<RecordedRequest> out;
  for (RecordedRequest& request : Requests()) {
    if (request.path == path) out.push_back(std::move(request));
  }
  return out;
}

bool DeviceServer::WaitForRequests(const std::string& path, size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> guard(lock_);
  return changed_.wait_for(guard, timeout, [&] {
    size_t n = 0;
    for (const RecordedRequest& request : requests_) {
      if (path.empty() || request.path == path) ++n;
    }
    return n >= count;
  });
}

void DeviceServer::ClearRequests() {
  std::lock_guard<std::mutex> guard(lock_);
  requests_.clear();
}

}  // namespace devicesim
