// The RTP device's shared state, used by its lifecycle, its routes and its streams.
#pragma once

#include <httplib.h>

#include <map>
#include <memory>
#include <mutex>

#include "device_login.h"
#include "device_server.h"
#include "device_tls.h"
#include "devicesim/rtp_device.h"
#include "rtp_media.h"
#include "rtp_stream.h"

namespace devicesim {

struct RtpDevice::Impl {
  Impl(RtpDeviceConfig& config, RtpDeviceFaults& faults);

  RtpDeviceConfig& config;
  RtpDeviceFaults& faults;
  std::unique_ptr<TlsIdentity> tls;
  DeviceServer front;
  DeviceLogin login;
  RtpStreamShared shared;

  mutable std::mutex lock;
  std::map<RtpCodec, std::shared_ptr<const RtpMedia>> media;
  std::vector<std::shared_ptr<RtpStream>> streams;  // ended ones stay until replaced
  std::map<std::string, std::string> masks;          // by session
  CameraState camera;
  int cameraInterval = 0;
  std::map<std::string, std::chrono::steady_clock::time_point> alive;  // by owner (`aliveLock`)
  mutable std::mutex aliveLock;

  // The parsed source of a codec, loaded once.
  std::shared_ptr<const RtpMedia> MediaFor(RtpCodec codec, std::string* error);
  bool StartStream(const RtpStreamRequest& request, std::string* error, RtpStreamInfo* started = nullptr);
  // Ends the streams `match` picks, each with a BYE carrying `reason`; how many ran.
  int StopStreams(const std::function<bool(const RtpStream&)>& match, const std::string& reason);
  void KeepAlive(const std::string& owner);
  bool Expired(const std::string& owner) const;

  // Routes.
  void RegisterRoutes(httplib::Server& server);
  void RegisterStreamRoutes(httplib::Server& server);
  void RegisterCommandRoutes(httplib::Server& server);
  // The owner of a request (the recorder's session, the camera's requesting address), or
  // empty with a 401 answer when the device refuses it.
  std::string Admit(const httplib::Request& request, httplib::Response& response) const;
  std::string ParameterText() const;
  std::string PortParamName() const;
  void AnswerCommand(httplib::Response& response) const;
};

}  // namespace devicesim
