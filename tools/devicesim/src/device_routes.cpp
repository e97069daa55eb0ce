// The device's request handling outside the picture streams: login page, login, settings,
// logout, live start and stop, alive check, snapshot and the picture streams.
#include "device_codes.h"
#include "device_impl.h"
#include "devicesim/device_picture.h"

namespace devicesim {

namespace {

constexpr const char* kText = "text/plain";

}  // namespace

std::string DeviceSimulator::Impl::SettingsText() const {
  std::string text = "MODEL=" + config.model + "\r\n";
  text += "LIVE_COMP_01CH=" + config.channelCodec + "\r\n";
  text += "LIVE_RATE_01CH=ALL\r\n";
  for (const auto& [name, value] : config.settings) text += name + "=" + value + "\r\n";
  return text;
}

void DeviceSimulator::Impl::RegisterRoutes(httplib::Server& server) {
  server.set_keep_alive_timeout(1);
  if (config.closeAfterAnswer) server.set_keep_alive_max_count(1);
  const bool recorder = config.kind == DeviceKind::kRecorder;

  login.RegisterRoutes(server, DevicePaths::kLoginPage, DevicePaths::kLogin);

  server.Get(DevicePaths::kSettings, [this, recorder](const httplib::Request& request, httplib::Response& response) {
    if (recorder && !login.HasSession(request)) {
      response.status = 401;
      return;
    }
    response.set_content(SettingsText(), kText);
  });

  server.Get(DevicePaths::kLogout, [this](const httplib::Request& request, httplib::Response& response) {
    const std::string session = DeviceLogin::SessionOf(request);
    login.EndSession(session);
    std::lock_guard<std::mutex> guard(lock);
    playback.erase(session);
    response.set_content("OK\r\n", kText);
  });

  auto command = [this, recorder](const httplib::Request& request, httplib::Response& response) {
    response.status = recorder && !login.HasSession(request) ? 401 : 204;
  };
  server.Get(DevicePaths::kLiveStart, command);
  server.Get(DevicePaths::kLiveStop, command);
  server.Get(DevicePaths::kAlive, [](const httplib::Request&, httplib::Response& response) {
    response.set_content("OK\r\n", kText);
  });

  server.Get(DevicePaths::kSnapshot, [this](const httplib::Request&, httplib::Response& response) {
    const std::vector<uint8_t>& picture = pictures.front();
    response.set_content(std::string(picture.begin(), picture.end()), "image/jpeg");
  });

  server.Get(DevicePaths::kLiveStream, [this, recorder](const httplib::Request& request, httplib::Response& response) {
    const bool allowed = recorder ? login.HasSession(request) : login.BasicAuthorizationMatches(request);
    if (!allowed) {
      response.status = 401;
      if (!recorder) response.set_header("WWW-Authenticate", "Basic realm=\"camera\"");
      return;
    }
    ServeStream(response, LiveStreamPlan(request));
  });

  server.Get(DevicePaths::kPlayStream, [this, recorder](const httplib::Request& request, httplib::Response& response) {
    if (recorder && !login.HasSession(request)) {
      response.status = 401;
      return;
    }
    StreamPlan plan;
    plan.pictures = config.playbackPictures;
    plan.picturesPerSecond = config.fps;
    plan.times = PictureTimes::kFromStart;
    if (!ParseTimeF(request.get_param_value("TIMEF"), &plan.startSeconds, &plan.startHundredths)) {
      plan.startSeconds = static_cast<uint32_t>(std::time(nullptr));
    }
    ServeStream(response, plan);
  });
  RegisterCommandRoutes(server);
}

}  // namespace devicesim
