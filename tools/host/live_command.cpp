#include "live_command.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "live_graph.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: lumora-host live --stream URL [--camera | --recorder] [--user U] [--password P]\n"
               "         [--start URL] [--stop URL] [--settings URL] [--login-page URL] [--login URL]\n"
               "         [--logout URL] [--port N] [--seconds N] [--out FOLDER] [--size WxH]\n"
               "         [--secure [--trust-store PEM]]\n"
               "  The recorder build logs in through the login page and login URLs; the camera build\n"
               "  authorizes its stream with the user and password. The port defaults to the stream URL's.\n");
}

bool Parse(int argc, char** argv, LiveGraphOptions* options) {
  const std::map<std::string, std::string*> texts = {
      {"--stream", &options->liveStreamUrl}, {"--start", &options->liveStartUrl},
      {"--stop", &options->liveStopUrl},     {"--settings", &options->settingsUrl},
      {"--login-page", &options->loginPageUrl}, {"--login", &options->loginUrl},
      {"--logout", &options->logoutUrl},     {"--user", &options->user},
      {"--password", &options->password},    {"--out", &options->outputFolder},
      {"--trust-store", &options->trustStore},
  };
  options->port = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    auto text = texts.find(arg);
    if (text != texts.end() && hasValue) {
      *text->second = argv[++i];
    } else if (arg == "--camera" || arg == "--recorder") {
      options->camera = arg == "--camera";
    } else if (arg == "--port" && hasValue) {
      options->port = std::atoi(argv[++i]);
    } else if (arg == "--seconds" && hasValue) {
      options->seconds = std::atoi(argv[++i]);
    } else if (arg == "--size" && hasValue) {
      if (std::sscanf(argv[++i], "%dx%d", &options->width, &options->height) != 2) return false;
    } else if (arg == "--secure") {
      options->secure = true;
    } else {
      return false;
    }
  }
  if (options->port == 0) options->port = PortOfUrl(options->liveStreamUrl);
  return !options->liveStreamUrl.empty() && options->seconds > 0;
}

}  // namespace

int RunLive(int argc, char** argv) {
  LiveGraphOptions options;
  options.outputFolder = "lumora-live-frames";
  if (!Parse(argc, argv, &options)) {
    Usage();
    return 2;
  }
  std::printf("lumora live: %s build, %s (port %d)%s\n", options.camera ? "camera" : "recorder",
              options.liveStreamUrl.c_str(), options.port, options.secure ? " over TLS" : "");
  return RunLiveGraph(options);
}
