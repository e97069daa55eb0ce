#include "demo_command.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "devicesim/device_simulator.h"
#include "live_graph.h"

namespace {

struct DemoOptions {
  int seconds = 5;
  std::string folder = "lumora-demo-frames";
  int width = 640;
  int height = 480;
  double fps = 25;
  bool secure = false;
};

bool ParseDemo(int argc, char** argv, DemoOptions* options) {
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--seconds" && hasValue) {
      options->seconds = std::atoi(argv[++i]);
    } else if (arg == "--out" && hasValue) {
      options->folder = argv[++i];
    } else if (arg == "--size" && hasValue) {
      if (std::sscanf(argv[++i], "%dx%d", &options->width, &options->height) != 2) return false;
    } else if (arg == "--fps" && hasValue) {
      options->fps = std::atof(argv[++i]);
    } else if (arg == "--secure") {
      options->secure = true;
    } else {
      return false;
    }
  }
  return options->seconds > 0 && options->width >= 64 && options->height >= 64;
}

}  // namespace

int RunDemo(int argc, char** argv) {
  DemoOptions demo;
  if (!ParseDemo(argc, argv, &demo)) {
    std::fprintf(stderr, "usage: lumora-host demo [--seconds N] [--out FOLDER] [--size WxH] [--fps F] [--secure]\n");
    return 2;
  }
  devicesim::DeviceConfig config;
  config.kind = devicesim::DeviceKind::kCamera;
  config.width = demo.width;
  config.height = demo.height;
  config.fps = demo.fps;
  config.tls = demo.secure;
  devicesim::DeviceSimulator camera(config);
  if (!camera.Start()) {
    std::fprintf(stderr, "lumora-host: the simulated camera could not listen on loopback\n");
    return 1;
  }
  std::printf("lumora demo: simulated camera on %s, %dx%d at %.0f pictures/s%s\n", camera.BaseUrl().c_str(),
              demo.width, demo.height, demo.fps, demo.secure ? " over TLS" : "");
  std::printf("  graph            JPEG HTTP Receiver QXCAM -> JPEG Decoder QXKO -> video renderer (PNG)\n");
  std::filesystem::remove_all(demo.folder);

  LiveGraphOptions options;
  options.camera = true;
  options.port = camera.Port();
  options.liveStreamUrl = camera.Url(devicesim::DevicePaths::kLiveStream) + "?CAM=1";
  options.liveStartUrl = camera.Url(devicesim::DevicePaths::kLiveStart);
  options.liveStopUrl = camera.Url(devicesim::DevicePaths::kLiveStop);
  options.settingsUrl = camera.Url(devicesim::DevicePaths::kSettings);
  options.user = camera.Config().user;
  options.password = camera.Config().password;
  options.seconds = demo.seconds;
  options.outputFolder = demo.folder;
  options.width = 640;
  options.height = 480;
  std::string trust;
  if (demo.secure) {
    options.secure = true;
    trust = (std::filesystem::temp_directory_path() / "lumora-demo-camera.pem").string();
    camera.WriteCertificatePem(trust);
    options.trustStore = trust;
  }
  const int result = RunLiveGraph(options);
  camera.Stop();
  if (!trust.empty()) std::filesystem::remove(trust);
  return result;
}
