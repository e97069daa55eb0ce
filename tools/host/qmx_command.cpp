/*
 * Runs one QMX session from the command line to the exit code. RunQmx parses the options, starts
 * the simulated recorder if asked, opens the graph and hands it to RunSession, which logs in,
 * starts live view or playback, runs the commands or waits, then stops and logs out. Meanwhile a
 * PictureReporter thread polls the graph and prints the pictures as they are written. The exit
 * code is 2 for bad usage, 0 when pictures were written and every command returned S_OK, else 1.
 */
#include "qmx_command.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "devicesim/qmx_recorder.h"
#include "playback_output.h"
#include "qmx_graph.h"
#include "qmx_options.h"
#include "qmxenc/encoder.h"

namespace {

using Clock = std::chrono::steady_clock;

// Groups of the test encoder for the simulated recorder: a few gradients that move.
devicesim::QmxGroupProvider EncodedGroups() {
  // Held through a shared pointer because the returned provider outlives this function: each copy
  // of the lambda keeps the encoded groups alive. They are encoded once here, so a request costs a
  // lookup and a copy.
  auto groups = std::make_shared<std::vector<std::vector<uint8_t>>>();
  qmxenc::EncoderOptions options;
  options.pictures = 4;
  options.first = qmxenc::BandQuantisers::Uniform(3);
  options.second = options.first;
  options.maxGroupBytes = 60000;
  const qmxenc::PictureSize size = qmxenc::NativePictureSize(options);
  for (int g = 0; g < 4; ++g) {
    std::vector<qmxenc::Picture> pictures;
    for (int i = 0; i < options.pictures; ++i) {
      qmxenc::Picture picture;
      picture.width = size.width;
      picture.height = size.height;
      picture.pixels.resize(static_cast<size_t>(size.width) * size.height * 3);
      for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
          uint8_t* p = &picture.pixels[(static_cast<size_t>(y) * size.width + x) * 3];
          // The shift grows by 12 with each picture and runs on across groups: picture 2 of group
          // 1 gets (1 * 4 + 2) * 12 = 72, the last of the 16 gets 180. The casts below wrap the
          // sums modulo 256, which repeats the gradients across the picture.
          const int shift = (g * options.pictures + i) * 12;
          p[0] = static_cast<uint8_t>(x + shift);
          p[1] = static_cast<uint8_t>(2 * y);
          p[2] = static_cast<uint8_t>(x + y - shift);
        }
      }
      pictures.push_back(std::move(picture));
    }
    groups->push_back(qmxenc::EncodeGroup(pictures, options).bytes);
  }
  // The four groups repeat in turn, so frame number 5 is answered with group 1.
  return [groups](const devicesim::QmxGroupRequest& request) { return (*groups)[request.frameNumber % groups->size()]; };
}

// Besides starting the recorder, this writes its URLs and port into the options, from which the
// graph is configured later, so it must run before QmxHostGraph::Open. It must also follow the
// option parsing, which refuses --simulate together with URLs. Null means the recorder didn't
// start.
std::unique_ptr<devicesim::QmxRecorder> StartSimulatedRecorder(QmxHostOptions* options) {
  devicesim::QmxRecorderConfig config;
  config.content = options->groups ? devicesim::QmxContent::kGroups : devicesim::QmxContent::kJpeg;
  config.picturesPerGroup = options->groups ? 4 : 1;
  config.picturesPerSecond = options->groups ? 30 : 10;
  config.width = options->width;
  config.height = options->height;
  auto recorder = std::make_unique<devicesim::QmxRecorder>(config);
  if (options->groups) recorder->SetGroupProvider(EncodedGroups());
  if (!recorder->Start()) return nullptr;
  options->urls = recorder->ReceiverUrls(4);
  options->port = recorder->Port();
  PrintLine("lumora qmx: simulated QMX recorder on %s, %s, recorded from 2010/05/01 12:00:00",
            recorder->BaseUrl().c_str(), options->groups ? "coded groups of 4 pictures" : "JPEG pictures");
  return recorder;
}

// Prints each picture the renderer wrote with the recorder time of the frame last delivered.
class PictureReporter {
 public:
  // The thread starts inside this initialiser list, so thread_ has to stay the last member: graph_
  // and stop_ must be ready before Run reads them.
  explicit PictureReporter(QmxHostGraph& graph) : graph_(graph), thread_([this] { Run(); }) {}
  ~PictureReporter() {
    stop_ = true;
    thread_.join();
  }

 private:
  void Run() {
    int reported = 0;
    while (!stop_) {
      const int written = graph_.FramesWritten();
      // Catches up when several pictures were written between two polls. The receiver is asked for
      // its current time on each line, so neighbouring lines can show the same time.
      for (; reported < written; ++reported) {
        char time[32] = {};
        graph_.Receiver()->get_PictureTime(time);
        PrintLine("  picture %5d  %s", reported, time[0] != '\0' ? time : "(no time)");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  QmxHostGraph& graph_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

HRESULT RunStep(IQmxHttpReceiver* receiver, const QmxHostStep& step) {
  // A copy of its own, because the receiver's Play takes a writable char pointer and the step is
  // const.
  std::string argument = step.argument;
  if (step.verb == "play") return receiver->Play(argument.empty() ? nullptr : argument.data());
  if (step.verb == "pause") return receiver->Pause();
  if (step.verb == "step") return receiver->StepForward();
  if (step.verb == "back") return receiver->StepBackward();
  if (step.verb == "stepsec") return receiver->StepForwardByTime();
  if (step.verb == "backsec") return receiver->StepBackwardByTime();
  if (step.verb == "resume") return receiver->Resume();
  if (step.verb == "speed") return receiver->put_PlaySpeed(std::atof(argument.c_str()));
  if (step.verb == "reverse") return receiver->put_PlayDirection(2);
  if (step.verb == "forward") return receiver->put_PlayDirection(1);
  if (step.verb == "stop") return receiver->StopPlay();
  if (step.verb == "status") {
    LONG mode = -1;
    LONG speed = 0;
    const HRESULT result = receiver->GetPlayStatus(&mode, &speed);
    // Printed even when the call fails; mode -1 and speed 0 are the starting values set above.
    PrintLine("  status: mode %d, speed %d", static_cast<int>(mode), static_cast<int>(speed));
    return result;
  }
  if (step.verb == "wait") {
    // Fractions work: "wait 0.5" sleeps 500 ms, and a bare "wait" sleeps one second.
    const double seconds = argument.empty() ? 1.0 : std::atof(argument.c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
    return S_OK;
  }
  // Reached when a verb is in the parser's list but has no branch here, so a new verb has to be
  // added in both places.
  return E_INVALIDARG;
}

// Each command, its result, and a moment for the pictures it brings.
bool RunScript(IQmxHttpReceiver* receiver, const std::vector<QmxHostStep>& steps) {
  bool allOk = true;
  for (const QmxHostStep& step : steps) {
    const HRESULT result = RunStep(receiver, step);
    PrintLine("%s%s%s: %s", step.verb.c_str(), step.argument.empty() ? "" : " ", step.argument.c_str(),
              HresultText(result).c_str());
    // Stricter than a FAILED test: a success code other than S_OK, such as S_FALSE, also makes the
    // run count as failed.
    allOk = allOk && result == S_OK;
    if (step.verb != "wait") std::this_thread::sleep_for(std::chrono::milliseconds(700));
  }
  return allOk;
}

int RunSession(QmxHostGraph& graph, const QmxHostOptions& options, const std::vector<QmxHostStep>& steps) {
  IQmxHttpReceiver* receiver = graph.Receiver();
  const HRESULT login = receiver->Login();
  char uid[256] = {};
  receiver->get_Uid(uid);
  PrintLine("login: %s, UID %s", HresultText(login).c_str(), uid[0] != '\0' ? uid : "(none)");
  if (FAILED(login)) return 1;
  bool allOk = true;
  {
    // The inner block ends the reporter, and joins its thread, before the logout and the final
    // count, so no picture line appears after those.
    PictureReporter reporter(graph);
    if (options.live) {
      PrintLine("start live: %s", HresultText(receiver->StartLive()).c_str());
    } else if (!options.playTime.empty()) {
      std::string time = options.playTime;
      PrintLine("play %s: %s", time.c_str(), HresultText(receiver->Play(time.data())).c_str());
    }
    if (options.hasScript) {
      allOk = RunScript(receiver, steps);
    } else {
      std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
    }
    PrintLine("stop: %s", HresultText(options.live ? receiver->StopLive() : receiver->StopPlay()).c_str());
    // Gives the reporter, which polls every 10 ms, time to print the last pictures before its
    // destructor stops it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  PrintLine("logout: %s", HresultText(receiver->Logout()).c_str());
  const int written = graph.FramesWritten();
  PrintLine("lumora qmx: %d pictures written to %s", written, options.outputFolder.c_str());
  return written > 0 && allOk ? 0 : 1;
}

}  // namespace

int RunQmx(int argc, char** argv) {
  QmxHostOptions options;
  std::vector<QmxHostStep> steps;
  std::string error;
  if (!ParseQmxHostOptions(argc, argv, &options, &error) ||
      (options.hasScript && !ParseQmxHostScript(options.script, &steps, &error))) {
    if (!error.empty()) std::fprintf(stderr, "lumora-host: %s\n", error.c_str());
    PrintQmxHostUsage();
    return 2;
  }
  std::unique_ptr<devicesim::QmxRecorder> recorder;
  if (options.simulate) {
    recorder = StartSimulatedRecorder(&options);
    if (recorder == nullptr) {
      std::fprintf(stderr, "lumora-host: the simulated QMX recorder could not listen on loopback\n");
      return 1;
    }
  }
  PrintLine("  graph            QMX HTTP Receiver QX -> QMX Decoder QX -> renderer (PNG into %s)",
            options.outputFolder.c_str());
  int result = 1;
  {
    // The graph lives in its own block so that it is stopped and released before the simulated
    // recorder it reads from is stopped below.
    QmxHostGraph graph;
    if (graph.Open(options)) result = RunSession(graph, options, steps);
  }
  if (recorder != nullptr) recorder->Stop();
  return result;
}
