// The device's command routes: the recorder's play commands and privacy mask, kept per
// session, and the camera's name overlay and black-and-white switch.
#include <ctime>

#include "device_impl.h"
#include "device_playback.h"

namespace devicesim {

namespace {

constexpr const char* kText = "text/plain";
constexpr const char* kOk = "OK\r\n";

bool IsBlackWhiteMode(const std::string& mode) {
  return mode == "on" || mode == "auto1" || mode == "auto2" || mode == "auto" || mode == "off";
}

}  // namespace

void DeviceSimulator::Impl::RegisterCommandRoutes(httplib::Server& server) {
  if (config.kind == DeviceKind::kRecorder) {
    server.Get(DevicePaths::kPlay, [this](const httplib::Request& request, httplib::Response& response) {
      const std::string session = SessionOf(request);
      std::lock_guard<std::mutex> guard(lock);
      if (!SessionKnownLocked(session)) {
        response.status = 401;
        return;
      }
      PlayClock clock;
      clock.intervalHundredths = PlayIntervalHundredths();
      clock.recordingEndSeconds = recordingEnd != 0 ? recordingEnd : static_cast<uint32_t>(std::time(nullptr));
      PlayState& state = playback[session];
      if (!ApplyPlayCommand(request.params, clock, &state)) {
        response.status = 400;
        return;
      }
      const bool modeQuery = request.get_param_value("PLAYCMD") == "MODE";
      response.set_content(modeQuery ? PlayModeAnswer(state) : kOk, kText);
    });
    server.Get(DevicePaths::kMask, [this](const httplib::Request& request, httplib::Response& response) {
      const std::string session = SessionOf(request);
      std::lock_guard<std::mutex> guard(lock);
      if (!SessionKnownLocked(session)) {
        response.status = 401;
      } else if (!request.has_param("MASK")) {
        response.status = 400;
      } else {
        playback[session].mask = request.get_param_value("MASK");
        response.set_content(kOk, kText);
      }
    });
    return;
  }
  server.Get(DevicePaths::kCameraId, [this](const httplib::Request& request, httplib::Response& response) {
    const bool hasDisplay = request.has_param("camid_display");
    const std::string display = request.get_param_value("camid_display");
    if ((hasDisplay && display != "0" && display != "1") || (!hasDisplay && !request.has_param("camid"))) {
      response.status = 400;
      return;
    }
    std::lock_guard<std::mutex> guard(lock);
    if (hasDisplay) camera.idDisplay = display == "1" ? 1 : 0;
    if (request.has_param("camid")) camera.id = request.get_param_value("camid");
    response.set_content(kOk, kText);
  });
  server.Get(DevicePaths::kBlackWhite, [this](const httplib::Request& request, httplib::Response& response) {
    const std::string mode = request.get_param_value("black_white");
    if (!IsBlackWhiteMode(mode)) {
      response.status = 400;
      return;
    }
    std::lock_guard<std::mutex> guard(lock);
    camera.blackWhite = mode;
    response.set_content(kOk, kText);
  });
}

PlayState DeviceSimulator::PlaybackOf(const std::string& session) const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  auto it = impl_->playback.find(session);
  return it == impl_->playback.end() ? PlayState{} : it->second;
}

void DeviceSimulator::SetRecordingEnd(uint32_t seconds) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  impl_->recordingEnd = seconds;
}

CameraState DeviceSimulator::CameraSettings() const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  return impl_->camera;
}

}  // namespace devicesim
