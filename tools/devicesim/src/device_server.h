// The HTTP side that every simulated device shares: the listening server and its accept
// thread, the record of every request as it arrived, answers forced per path (401, 404,
// 500 ...) and the play-dead switch under which requests are accepted and never answered.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "device_tls.h"
#include "devicesim/device_simulator.h"

namespace devicesim {

class DeviceServer {
 public:
  using Routes = std::function<void(httplib::Server&)>;

  // Listens on `host`:`port` (0: an ephemeral port, or the port of the previous run) with
  // `routes`, over TLS when `tls` is set. Each request is recorded first, then held while
  // `*unresponsive` is set, then answered with a forced status if its path has one. Streams
  // hold one of the `workers` for as long as they run.
  bool Start(const std::string& host, int port, const TlsIdentity* tls, const Routes& routes,
             const std::atomic<bool>* unresponsive, size_t workers = 32);
  // Ends every open answer and stops listening (connections are then refused).
  void Stop();
  bool Running() const { return running_; }
  // Set while the server stops: long answers end at once.
  const std::atomic<bool>& Stopping() const { return stopping_; }
  int Port() const { return port_; }
  // "http://host:port" (https with TLS; an IPv6 host in brackets).
  std::string BaseUrl(const std::string& host, bool tls) const;

  std::vector<RecordedRequest> Requests() const;
  std::vector<RecordedRequest> RequestsFor(const std::string& path) const;
  bool WaitForRequests(const std::string& path, size_t count, std::chrono::milliseconds timeout) const;
  void ClearRequests();
  // 0 clears it.
  void SetStatusOverride(const std::string& path, int status);

 private:
  void Record(const httplib::Request& request);
  int StatusOverrideFor(const std::string& path) const;

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = -1;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> running_{false};
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  std::vector<RecordedRequest> requests_;
  std::map<std::string, int> statusOverrides_;
};

}  // namespace devicesim
