// The device's request handling outside the picture streams: login page, login, settings,
// logout, live start and stop, alive check, snapshot and the picture streams.
#include <strings.h>

#include <algorithm>

#include "device_codes.h"
#include "device_impl.h"
#include "devicesim/device_picture.h"

namespace devicesim {

namespace {

constexpr const char* kText = "text/plain";

}  // namespace

std::string DeviceSimulator::Impl::SessionOf(const httplib::Request& request) {
  if (request.has_param("UID")) return request.get_param_value("UID");
  if (request.has_param("SID")) return request.get_param_value("SID");
  return {};
}

bool DeviceSimulator::Impl::HasSession(const httplib::Request& request) const {
  const std::string session = SessionOf(request);
  std::lock_guard<std::mutex> guard(lock);
  return SessionKnownLocked(session);
}

bool DeviceSimulator::Impl::SessionKnownLocked(const std::string& session) const {
  return std::find(sessions.begin(), sessions.end(), session) != sessions.end();
}

bool DeviceSimulator::Impl::BasicAuthorizationMatches(const httplib::Request& request) const {
  std::string expected;
  {
    std::lock_guard<std::mutex> guard(lock);
    expected = "Basic " + Base64(User() + ":" + password);
  }
  return request.get_header_value("Authorization") == expected;
}

std::string DeviceSimulator::Impl::User() const { return config.user; }

std::string DeviceSimulator::Impl::IssueSession() {
  std::lock_guard<std::mutex> guard(lock);
  std::string session = std::to_string(nextSession++);
  sessions.push_back(session);
  return session;
}

std::string DeviceSimulator::Impl::SettingsText() const {
  std::string text = "MODEL=" + config.model + "\r\n";
  text += "LIVE_COMP_01CH=" + config.channelCodec + "\r\n";
  text += "LIVE_RATE_01CH=ALL\r\n";
  for (const auto& [name, value] : config.settings) text += name + "=" + value + "\r\n";
  return text;
}

void DeviceSimulator::Impl::RegisterRoutes(httplib::Server& server) {
  server.set_keep_alive_timeout(1);
  const bool recorder = config.kind == DeviceKind::kRecorder;

  server.Get(DevicePaths::kLoginPage, [this](const httplib::Request&, httplib::Response& response) {
    std::string key;
    {
      std::lock_guard<std::mutex> guard(lock);
      key = loginKey;
    }
    std::string page = "<html>\n<head>\n<script type=\"text/javascript\">\n";
    if (config.sessionOnLoginPage) page += "\t\t\tvar strSession = \"UID=" + IssueSession() + "\";\n";
    page += "\t\t\tvar strKey = \"" + key + "\";\n";
    page += "</script>\n</head>\n<body>login</body>\n</html>\n";
    response.set_content(page, "text/html");
  });

  server.Get(DevicePaths::kLogin, [this](const httplib::Request& request, httplib::Response& response) {
    std::string key;
    std::string pass;
    {
      std::lock_guard<std::mutex> guard(lock);
      key = loginKey;
      pass = password;
    }
    const bool ok = request.get_param_value("KEY") == key &&
                    request.get_param_value("USER") == ScrambleForDevice(User(), key) &&
                    request.get_param_value("PASS") == ScrambleForDevice(pass, key);
    response.set_content(ok ? "UID=" + IssueSession() + "\r\n" : std::string("ERROR=AUTH\r\n"), kText);
  });

  server.Get(DevicePaths::kSettings, [this, recorder](const httplib::Request& request, httplib::Response& response) {
    if (recorder && !HasSession(request)) {
      response.status = 401;
      return;
    }
    response.set_content(SettingsText(), kText);
  });

  server.Get(DevicePaths::kLogout, [this](const httplib::Request& request, httplib::Response& response) {
    const std::string session = SessionOf(request);
    std::lock_guard<std::mutex> guard(lock);
    sessions.erase(std::remove(sessions.begin(), sessions.end(), session), sessions.end());
    playback.erase(session);
    response.set_content("OK\r\n", kText);
  });

  auto command = [this, recorder](const httplib::Request& request, httplib::Response& response) {
    response.status = recorder && !HasSession(request) ? 401 : 204;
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
    const bool allowed = recorder ? HasSession(request) : BasicAuthorizationMatches(request);
    if (!allowed) {
      response.status = 401;
      if (!recorder) response.set_header("WWW-Authenticate", "Basic realm=\"camera\"");
      return;
    }
    ServeStream(response, LiveStreamPlan(request));
  });

  server.Get(DevicePaths::kPlayStream, [this, recorder](const httplib::Request& request, httplib::Response& response) {
    if (recorder && !HasSession(request)) {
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
