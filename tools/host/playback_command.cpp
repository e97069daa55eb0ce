/*
 * Runs a playback session against a real recorder or a simulated one in the same process.
 * RunPlayback reads the options and the script, fills in the recorder's addresses, opens the graph
 * and passes both to the session. With simulation the options are rewritten to point at the
 * simulator, so the steps after that are the same for both cases.
 */
#include "playback_command.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "devicesim/device_simulator.h"
#include "live_graph.h"
#include "playback_graph.h"
#include "playback_options.h"
#include "playback_run.h"
#include "playback_script.h"

namespace {

using devicesim::DevicePaths;

// Starts the simulator with the requested picture size and overwrites the addresses and login data
// in options. Returns null, with options unchanged, if it cannot start.
std::unique_ptr<devicesim::DeviceSimulator> StartSimulatedRecorder(PlaybackOptions* options) {
  devicesim::DeviceConfig config;
  config.kind = devicesim::DeviceKind::kRecorder;
  if (options->fps > 0) config.fps = options->fps;
  config.width = options->width;
  config.height = options->height;
  auto recorder = std::make_unique<devicesim::DeviceSimulator>(config);
  if (!recorder->Start()) return nullptr;
  // The port and the URLs are read only after Start has succeeded.
  options->port = recorder->Port();
  options->streamUrl = recorder->Url(DevicePaths::kLiveStream) + "?CAM=1";
  options->loginPageUrl = recorder->Url(DevicePaths::kLoginPage);
  options->loginUrl = recorder->Url(DevicePaths::kLogin);
  options->logoutUrl = recorder->Url(DevicePaths::kLogout);
  options->settingsUrl = recorder->Url(DevicePaths::kSettings);
  options->playBase = recorder->Url(DevicePaths::kPlay);
  options->user = recorder->Config().user;
  options->password = recorder->Config().password;
  // Falls back to 10 pictures a second so that the division below is defined: 10 gives a picture
  // every 10 hundredths, 25 one every 4.
  const double fps = recorder->Config().fps > 0 ? recorder->Config().fps : 10;
  std::printf("lumora playback: simulated recorder on %s, %dx%d, a picture every %.0f hundredths of recording\n",
              recorder->BaseUrl().c_str(), config.width, config.height, 100 / fps);
  return recorder;
}

void PrintRequests(const devicesim::DeviceSimulator& recorder) {
  std::printf("requests the simulated recorder received:\n");
  for (const devicesim::RecordedRequest& request : recorder.Requests()) {
    std::printf("  %s %s\n", request.method.c_str(), request.target.c_str());
  }
}

}  // namespace

int RunPlayback(int argc, char** argv) {
  PlaybackOptions options;
  std::vector<PlaybackStep> script;
  std::string error;
  // The script is parsed only if the options were accepted and contain one. The error text is
  // filled by the script parser alone, hence the test before printing it.
  if (!ParsePlaybackOptions(argc, argv, &options) ||
      (options.hasScript && !ParsePlaybackScript(options.script, &script, &error))) {
    if (!error.empty()) std::fprintf(stderr, "lumora-host: %s\n", error.c_str());
    PrintPlaybackUsage();
    return 2;
  }
  std::unique_ptr<devicesim::DeviceSimulator> recorder;
  if (options.simulate) {
    recorder = StartSimulatedRecorder(&options);
    if (recorder == nullptr) {
      std::fprintf(stderr, "lumora-host: the simulated recorder could not listen on loopback\n");
      return 1;
    }
  } else {
    // A port of 0 means none was given, so it is taken from the stream URL.
    if (options.port == 0) options.port = PortOfUrl(options.streamUrl);
    std::printf("lumora playback: recorder %s (port %d)\n", options.streamUrl.c_str(), options.port);
  }
  // Comes after both branches, when the addresses are final.
  CompletePlayUrls(&options);
  std::printf("  graph            JPEG HTTP Receiver QXKO -> picture sink\n");
  std::fflush(stdout);
  int result = 1;
  {
    PlaybackGraph graph;
    // A null script tells the session that none was given, which differs from an empty one. If
    // Open fails, result stays 1.
    if (graph.Open(options)) result = RunPlaybackSession(graph, options.hasScript ? &script : nullptr);
  }
  if (recorder != nullptr) {
    // The graph's scope has ended by now, so the simulator outlives its client and the request
    // list covers the graph's shutdown too.
    recorder->Stop();
    if (options.showRequests) PrintRequests(*recorder);
  }
  return result;
}
