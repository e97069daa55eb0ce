// The RTP device's requests: the recorder's login page, login and logout (shared with the JPEG
// recorder), the parameter page, the stream set-up, start and stop with the port parameter,
// keep-alive, and the device commands (the recorder's mask; the camera's extra request,
// interval, name overlay and black and white).
#include <cstdio>
#include <cstdlib>

#include "camera_commands.h"
#include "rtp_impl.h"

namespace devicesim {

namespace {

constexpr const char* kText = "text/plain";

// The stream parameters of a request, in the build's own spelling: the recorder's upper-case
// names, the camera's lower-case ones.
struct StreamParameters {
  const char* channel;
  const char* codec;
  const char* payloadType;
  const char* group;
  const char* ttl;
};
constexpr StreamParameters kRecorderParameters = {"CAM", "CODEC", "PT", "MCAST", "TTL"};
constexpr StreamParameters kCameraParameters = {"cam", "codec", "pt", "mcast", "ttl"};

// A whole number in [low, high], or `fallback` when the text is absent, and -1 when it is not.
int WholeNumber(const httplib::Request& request, const char* name, int low, int high, int fallback) {
  if (!request.has_param(name)) return fallback;
  const std::string text = request.get_param_value(name);
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && value >= low && value <= high ? static_cast<int>(value) : -1;
}

std::string Lines(const std::vector<std::pair<std::string, std::string>>& lines) {
  std::string text;
  for (const auto& [name, value] : lines) text += name + "=" + value + "\r\n";
  return text;
}

}  // namespace

std::string RtpDevice::Impl::PortParamName() const { return config.portParamName; }

std::string RtpDevice::Impl::Admit(const httplib::Request& request, httplib::Response& response) const {
  if (config.kind == DeviceKind::kRecorder) {
    if (login.HasSession(request)) return DeviceLogin::SessionOf(request);
    response.status = 401;
    return {};
  }
  if (login.BasicAuthorizationMatches(request)) return request.remote_addr;
  response.status = 401;
  response.set_header("WWW-Authenticate", "Basic realm=\"camera\"");
  return {};
}

std::string RtpDevice::Impl::ParameterText() const {
  std::vector<std::pair<std::string, std::string>> lines = {{"MODEL", config.model}};
  for (size_t n = 0; n < config.channels.size(); ++n) {
    char name[48];
    std::snprintf(name, sizeof name, "LIVE_COMP_%02zuCH", n + 1);
    lines.emplace_back(name, RtpCodecDeviceWord(config.channels[n]));
    std::snprintf(name, sizeof name, "LIVE_RATE_%02zuCH", n + 1);
    lines.emplace_back(name, "ALL");
  }
  lines.emplace_back("RTP_PORT_PARAM", config.portParamName);
  lines.insert(lines.end(), config.settings.begin(), config.settings.end());
  return Lines(lines);
}

void RtpDevice::Impl::AnswerCommand(httplib::Response& response) const {
  if (config.commandStatus == 204) {
    response.status = 204;
  } else {
    response.set_content("OK\r\n", kText);
  }
}

void RtpDevice::Impl::RegisterRoutes(httplib::Server& server) {
  server.set_keep_alive_timeout(1);
  const bool recorder = config.kind == DeviceKind::kRecorder;
  if (recorder) login.RegisterRoutes(server, DevicePaths::kLoginPage, DevicePaths::kLogin);

  server.Get(DevicePaths::kSettings, [this](const httplib::Request& request, httplib::Response& response) {
    if (Admit(request, response).empty()) return;
    response.set_content(ParameterText(), kText);
  });

  server.Get(DevicePaths::kLogout, [this](const httplib::Request& request, httplib::Response& response) {
    const std::string owner = Admit(request, response);
    if (owner.empty()) return;
    StopStreams([&](const RtpStream& s) { return s.Owner() == owner; }, "logout");
    if (config.kind == DeviceKind::kRecorder) login.EndSession(owner);
    AnswerCommand(response);
  });

  server.Get(RtpPaths::kKeepAlive, [this](const httplib::Request& request, httplib::Response& response) {
    const std::string owner = Admit(request, response);
    if (owner.empty()) return;
    KeepAlive(owner);
    AnswerCommand(response);
  });
  RegisterStreamRoutes(server);
  RegisterCommandRoutes(server);
}

void RtpDevice::Impl::RegisterStreamRoutes(httplib::Server& server) {
  const StreamParameters& names = config.kind == DeviceKind::kRecorder ? kRecorderParameters : kCameraParameters;

  // Reads a stream request; false with the answer set when the device refuses it.
  auto read = [this, names](const httplib::Request& request, httplib::Response& response, RtpStreamRequest* stream) {
    stream->owner = Admit(request, response);
    if (stream->owner.empty()) return false;
    const int channels = static_cast<int>(config.channels.size());
    stream->port = WholeNumber(request, PortParamName().c_str(), 1, 65534, -1);
    stream->channel = WholeNumber(request, names.channel, 1, channels, 1);
    stream->payloadType = WholeNumber(request, names.payloadType, 0, 127, -2);
    stream->ttl = WholeNumber(request, names.ttl, 0, 255, -2);
    const bool codecNamed = request.has_param(names.codec);
    const bool codecKnown = codecNamed && ParseRtpCodec(request.get_param_value(names.codec), &stream->codec);
    if (stream->port < 0 || stream->channel < 0 || stream->payloadType == -1 || stream->ttl == -1 ||
        (codecNamed && !codecKnown)) {
      response.status = 400;
      return false;
    }
    if (stream->payloadType == -2) stream->payloadType = -1;
    if (stream->ttl == -2) stream->ttl = -1;
    if (!codecNamed) stream->codec = config.channels[static_cast<size_t>(stream->channel - 1)];
    stream->destination = request.has_param(names.group) ? request.get_param_value(names.group)
                          : !config.destinationHost.empty() ? config.destinationHost
                                                            : request.remote_addr;
    return true;
  };
  auto describe = [this](const RtpStreamRequest& stream, const RtpStreamInfo* running) {
    std::string error;
    std::shared_ptr<const RtpMedia> source = MediaFor(stream.codec, &error);
    std::vector<std::pair<std::string, std::string>> lines = {
        {"CODEC", RtpCodecDeviceWord(stream.codec)},
        {"PAYLOAD", std::to_string(stream.payloadType >= 0 ? stream.payloadType : source ? source->payloadType : -1)},
        {"CLOCK", std::to_string(RtpClockRate(stream.codec))},
        {"ADDRESS", stream.destination},
        {"PORT", std::to_string(stream.port)},
    };
    if (running != nullptr) {
      lines.emplace_back("SSRC", std::to_string(running->ssrc));
      lines.emplace_back("RTCP_PORT", std::to_string(running->localRtcpPort));
    }
    return Lines(lines);
  };

  server.Get(RtpPaths::kSetup, [read, describe](const httplib::Request& request, httplib::Response& response) {
    RtpStreamRequest stream;
    if (!read(request, response, &stream)) return;
    response.set_content(describe(stream, nullptr), kText);
  });

  server.Get(RtpPaths::kStart, [this, read, describe](const httplib::Request& request, httplib::Response& response) {
    RtpStreamRequest stream;
    if (!read(request, response, &stream)) return;
    std::string error;
    RtpStreamInfo running;
    if (!StartStream(stream, &error, &running)) {
      response.status = 500;
      response.set_content("ERROR=" + error + "\r\n", kText);
      return;
    }
    response.set_content(describe(stream, &running), kText);
  });

  server.Get(RtpPaths::kStop, [this](const httplib::Request& request, httplib::Response& response) {
    const std::string owner = Admit(request, response);
    if (owner.empty()) return;
    const int port = WholeNumber(request, PortParamName().c_str(), 1, 65534, 0);
    StopStreams([&](const RtpStream& s) { return s.Owner() == owner && (port <= 0 || s.Setup().destination.Port() == port); },
                "live stop");
    AnswerCommand(response);
  });
}

void RtpDevice::Impl::RegisterCommandRoutes(httplib::Server& server) {
  if (config.kind == DeviceKind::kRecorder) {
    server.Get(DevicePaths::kMask, [this](const httplib::Request& request, httplib::Response& response) {
      const std::string owner = Admit(request, response);
      if (owner.empty()) return;
      if (!request.has_param("MASK")) {
        response.status = 400;
        return;
      }
      {
        std::lock_guard<std::mutex> guard(lock);
        masks[owner] = request.get_param_value("MASK");
      }
      AnswerCommand(response);
    });
    return;
  }
  server.Get(RtpPaths::kExtra, [this](const httplib::Request& request, httplib::Response& response) {
    const std::string owner = Admit(request, response);
    if (owner.empty()) return;
    const int port = WholeNumber(request, PortParamName().c_str(), 1, 65534, 0);
    std::lock_guard<std::mutex> guard(lock);
    for (const std::shared_ptr<RtpStream>& stream : streams) {
      if (stream->Owner() == owner && (port <= 0 || stream->Setup().destination.Port() == port)) stream->FromTheStart();
    }
    AnswerCommand(response);
  });
  server.Get(RtpPaths::kInterval, [this](const httplib::Request& request, httplib::Response& response) {
    if (Admit(request, response).empty()) return;
    const int interval = WholeNumber(request, "interval", 1, 5, -1);
    if (interval < 0) {
      response.status = 400;
      return;
    }
    {
      std::lock_guard<std::mutex> guard(lock);
      cameraInterval = interval;
    }
    AnswerCommand(response);
  });
  const std::pair<const char*, bool (*)(const httplib::Request&, CameraState*)> pictureCommands[] = {
      {DevicePaths::kCameraId, ApplyCameraIdCommand},
      {DevicePaths::kBlackWhite, ApplyBlackWhiteCommand},
  };
  for (const auto& [path, apply] : pictureCommands) {
    server.Get(path, [this, apply = apply](const httplib::Request& request, httplib::Response& response) {
      if (Admit(request, response).empty()) return;
      std::lock_guard<std::mutex> guard(lock);
      if (!apply(request, &camera)) {
        response.status = 400;
        return;
      }
      AnswerCommand(response);
    });
  }
}

}  // namespace devicesim
