// The simulator's shared state, used by its lifecycle, its routes and its stream writer.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "device_tls.h"
#include "devicesim/device_simulator.h"

namespace devicesim {

struct DeviceSimulator::Impl {
  Impl(DeviceConfig& config, DeviceFaults& faults) : config(config), faults(faults) {}

  DeviceConfig& config;
  DeviceFaults& faults;
  std::unique_ptr<TlsIdentity> tls;
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  int port = -1;
  std::atomic<bool> stopping{false};
  std::atomic<bool> running{false};

  mutable std::mutex lock;
  mutable std::condition_variable changed;
  std::vector<RecordedRequest> requests;
  std::map<std::string, int> statusOverrides;
  std::vector<std::string> sessions;
  int nextSession = 4100;
  std::string loginKey;
  std::string password;
  std::function<void(uint32_t, std::chrono::steady_clock::time_point)> pictureHook;

  std::vector<std::vector<uint8_t>> pictures;
  std::atomic<uint64_t> picturesSent{0};
  std::atomic<uint64_t> bytesSent{0};
  std::atomic<int> openStreams{0};
  std::atomic<uint32_t> sequence{0};

  // Routes and requests.
  void RegisterRoutes(httplib::Server& server);
  void Record(const httplib::Request& request);
  // Blocks while the device plays dead; false when the device is stopping meanwhile.
  bool WaitWhileUnresponsive() const;
  int StatusOverrideFor(const std::string& path) const;
  bool HasSession(const httplib::Request& request) const;
  bool BasicAuthorizationMatches(const httplib::Request& request) const;
  std::string IssueSession();
  std::string SettingsText() const;
  std::string User() const;

  // Streams: `pictures` < 0 streams until the client goes.
  struct StreamPlan {
    int pictures = -1;
    bool playback = false;
    uint32_t startSeconds = 0;
    uint16_t startHundredths = 0;
  };
  void ServeStream(httplib::Response& response, const StreamPlan& plan);
  std::vector<uint8_t> DevicePicture(uint32_t sequence, const StreamPlan& plan, uint32_t index);
};

}  // namespace devicesim
