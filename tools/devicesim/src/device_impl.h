// The simulator's shared state, used by its lifecycle, its routes and its stream writer.
#pragma once

#include <httplib.h>

#include <mutex>
#include <thread>

#include "device_login.h"
#include "device_server.h"
#include "device_tls.h"
#include "devicesim/device_simulator.h"

namespace devicesim {

struct DeviceSimulator::Impl {
  Impl(DeviceConfig& config, DeviceFaults& faults)
      : config(config),
        faults(faults),
        login({config.user, config.password, config.loginKey, config.sessionOnLoginPage}) {}

  DeviceConfig& config;
  DeviceFaults& faults;
  std::unique_ptr<TlsIdentity> tls;
  DeviceServer front;
  DeviceLogin login;
  const std::atomic<bool>& stopping = front.Stopping();

  mutable std::mutex lock;
  std::function<void(uint32_t, std::chrono::steady_clock::time_point)> pictureHook;
  std::map<std::string, PlayState> playback;  // by session
  CameraState camera;
  uint32_t recordingEnd = 0;                   // 0: now

  std::vector<std::vector<uint8_t>> pictures;
  std::atomic<uint64_t> picturesSent{0};
  std::atomic<uint64_t> bytesSent{0};
  std::atomic<int> openStreams{0};
  std::atomic<uint32_t> sequence{0};

  // Routes and requests.
  void RegisterRoutes(httplib::Server& server);
  void RegisterCommandRoutes(httplib::Server& server);
  std::string SettingsText() const;

  // Streams: `pictures` < 0 streams until the client goes.
  enum class PictureTimes {
    kWallClock,  // live pictures
    kFromStart,  // a recording played from a given time at the device's rate
    kSession,    // the session's play position, taken as each picture is served
  };
  struct StreamPlan {
    int pictures = -1;
    double picturesPerSecond = 0;  // pacing; 0: as fast as the link takes them
    PictureTimes times = PictureTimes::kWallClock;
    uint32_t startSeconds = 0;     // kFromStart
    uint16_t startHundredths = 0;
    std::string session;           // kSession
    // The answer ends with the multipart close delimiter (RFC 2046 section 5.1.1), as a live
    // stream that the device ends does; playback answers end with their picture.
    bool closeDelimiter = false;
  };
  // The plan of a live-stream request: live pictures at the asked rate, or playback for a
  // recorder session that plays.
  StreamPlan LiveStreamPlan(const httplib::Request& request) const;
  // The session's play position for the picture served now, moving it on; false when the
  // session no longer plays.
  bool TakePlayPosition(const std::string& session, uint32_t* seconds, uint16_t* hundredths);
  int PlayIntervalHundredths() const;
  void ServeStream(httplib::Response& response, const StreamPlan& plan);
  std::vector<uint8_t> DevicePicture(uint32_t sequence, const StreamPlan& plan, uint32_t index);
};

}  // namespace devicesim
