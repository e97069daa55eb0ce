// The device's command routes: the recorder's play commands and privacy mask, kept per
// session, and the camera's name overlay and black-and-white switch.
#include <ctime>

#include "camera_commands.h"
#include "device_impl.h"
#include "device_playback.h"

namespace devicesim {

namespace {

constexpr const char* kText = "text/plain";
constexpr const char* kOk = "OK\r\n";

}  // namespace

// Sets up the commands of one kind of device only; the recorder branch returns early, so a
// recorder does not get the camera handlers below.
void DeviceSimulator::Impl::RegisterCommandRoutes(httplib::Server& server) {
  if (config.kind == DeviceKind::kRecorder) {
    server.Get(DevicePaths::kPlay, [this](const httplib::Request& request, httplib::Response& response) {
      const std::string session = DeviceLogin::SessionOf(request);
      // Asked before `lock` is taken, so the login check does not run while the stream and command
      // state is locked.
      const bool known = login.SessionKnown(session);
      std::lock_guard<std::mutex> guard(lock);
      if (!known) {
        response.status = 401;
        return;
      }
      PlayClock clock;
      clock.intervalHundredths = PlayIntervalHundredths();
      // A recordingEnd of 0 lets the recording end at the present moment, read anew for each
      // command.
      clock.recordingEndSeconds = recordingEnd != 0 ? recordingEnd : static_cast<uint32_t>(std::time(nullptr));
      // The first command of a known session creates its entry with default values. The reference
      // is used under `lock` until the handler returns.
      PlayState& state = playback[session];
      if (!ApplyPlayCommand(request.params, clock, &state)) {
        response.status = 400;
        return;
      }
      // MODE is answered with the session's state as text, every other accepted command with a
      // plain OK.
      const bool modeQuery = request.get_param_value("PLAYCMD") == "MODE";
      response.set_content(modeQuery ? PlayModeAnswer(state) : kOk, kText);
    });
    server.Get(DevicePaths::kMask, [this](const httplib::Request& request, httplib::Response& response) {
      const std::string session = DeviceLogin::SessionOf(request);
      const bool known = login.SessionKnown(session);
      std::lock_guard<std::mutex> guard(lock);
      if (!known) {
        response.status = 401;
      } else if (!request.has_param("MASK")) {
        response.status = 400;
      } else {
        // Creates the entry if the session has not played yet, so a mask can be set before the
        // first play command.
        playback[session].mask = request.get_param_value("MASK");
        response.set_content(kOk, kText);
      }
    });
    return;
  }
  // The camera's settings are a single state shared by all clients, and no session is looked up
  // here.
  server.Get(DevicePaths::kCameraId, [this](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard<std::mutex> guard(lock);
    if (!ApplyCameraIdCommand(request, &camera)) {
      response.status = 400;
      return;
    }
    response.set_content(kOk, kText);
  });
  server.Get(DevicePaths::kBlackWhite, [this](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard<std::mutex> guard(lock);
    if (!ApplyBlackWhiteCommand(request, &camera)) {
      response.status = 400;
      return;
    }
    response.set_content(kOk, kText);
  });
}

PlayState DeviceSimulator::PlaybackOf(const std::string& session) const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  auto it = impl_->playback.find(session);
  // Uses find rather than [] so that asking about an unknown session adds no entry; the caller
  // gets a default state, and otherwise a copy that later commands do not change.
  return it == impl_->playback.end() ? PlayState{} : it->second;
}

void DeviceSimulator::SetRecordingEnd(uint32_t seconds) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  // Setting 0 goes back to a recording that ends now.
  impl_->recordingEnd = seconds;
}

CameraState DeviceSimulator::CameraSettings() const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  return impl_->camera;
}

}  // namespace devicesim
