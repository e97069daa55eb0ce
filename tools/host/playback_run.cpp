#include "playback_run.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "playback_output.h"

namespace {

class CommandLoop {
 public:
  explicit CommandLoop(PlaybackGraph& graph) : graph_(graph) { target_.sender = graph.Sender(); }

  // False when the step ends the loop (quit).
  bool Run(const PlaybackStep& step) {
    if (step.command->run == nullptr) return false;
    std::string detail;
    const HRESULT result = step.command->run(target_, step, &detail);
    if (step.command->printsResult) {
      graph_.Settle();
      PrintLine("%s -> %s%s", step.text.c_str(), HresultText(result).c_str(), detail.c_str());
    }
    if (result != S_OK) ++failed_;
    return true;
  }

  void RunScript(const std::vector<PlaybackStep>& steps) {
    for (const PlaybackStep& step : steps) {
      if (!Run(step)) return;
    }
  }

  // A typing mistake is reported and counted; the session goes on.
  void RunTyped() {
    std::fprintf(stderr, "type commands, one a line (';' separates several), quit or end of input ends:\n%s",
                 PlaybackCommandHelp().c_str());
    for (std::string line; std::getline(std::cin, line);) {
      std::vector<PlaybackStep> steps;
      std::string error;
      if (!ParsePlaybackScript(line, &steps, &error)) {
        std::fprintf(stderr, "lumora-host: %s\n", error.c_str());
        ++failed_;
        continue;
      }
      for (const PlaybackStep& step : steps) {
        if (!Run(step)) return;
      }
    }
  }

  // The recorder keeps a playback running for the session; stop it before logging out.
  void StopLeftRunning() {
    if (target_.phase == PlayPhase::kIdle || target_.phase == PlayPhase::kStopped) return;
    PlaybackStep stop;
    stop.command = FindPlaybackCommand("stop");
    stop.text = "stop (end of the commands)";
    Run(stop);
  }

  int Failed() const { return failed_; }

 private:
  PlaybackGraph& graph_;
  PlaybackTarget target_;
  int failed_ = 0;
};

}  // namespace

int RunPlaybackSession(PlaybackGraph& graph, const std::vector<PlaybackStep>* script) {
  const HRESULT login = graph.Sender()->Login();
  PrintLine("login -> %s", HresultText(login).c_str());
  if (FAILED(login)) return 1;
  CommandLoop loop(graph);
  if (script != nullptr) {
    loop.RunScript(*script);
  } else {
    loop.RunTyped();
  }
  loop.StopLeftRunning();
  // The pictures of a last step or wait may still be on their way.
  graph.Drain(100, 500);
  PrintLine("logout -> %s", HresultText(graph.Sender()->Logout()).c_str());
  const int pictures = graph.PicturesShown();
  PrintLine("pictures shown %d, commands failed %d", pictures, loop.Failed());
  return pictures > 0 && loop.Failed() == 0 ? 0 : 1;
}
