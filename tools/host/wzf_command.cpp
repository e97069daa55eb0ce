/*
 * Runs a small script of playback commands against a WZF recording and saves the pictures shown.
 * RunWzf can generate the recording first, then opens a graph on it, and Steps cuts the script
 * into commands that Run carries out one at a time on the reader. An HRESULT comes back from each:
 * E_INVALIDARG ends the script with the usage text, while other failures are counted and the
 * script goes on. The exit code is 0 only if at least one picture was shown and no command failed.
 */
#include "wzf_command.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "playback_notices.h"
#include "playback_output.h"
#include "wzf_graph.h"
#include "wzf_make.h"

namespace {

struct WzfOptions {
  std::string file;
  bool make = false;
  int seconds = 20;
  std::string out = "lumora-wzf-frames";
  std::string script = "play; wait 3; stop";
};

void Usage() {
  std::fprintf(stderr,
               "usage: lumora-host wzf FILE [--make [--seconds N]] [--out FOLDER] [--do COMMANDS]\n"
               "  --make writes a generated recording of N seconds (default 20) to FILE first. COMMANDS,\n"
               "  separated by ';' (default \"play; wait 3; stop\"):\n"
               "    play | pause | stop | step | back | exec | reverse | forward | speed N | wait SECONDS | until NOTICE SECONDS\n"
               "    jump YYYY/MM/DD hh:mm:ss[:mmm] | range START END (two such times)\n"
               "  step and back make a step pending and carry it out, exec carries out the pending one.\n"
               "  Pictures go to FOLDER (default lumora-wzf-frames) as PNG files.\n");
}

bool Parse(int argc, char** argv, WzfOptions* options) {
  // The file name has to come first, directly after the subcommand, so a word with a leading dash
  // in its place is refused.
  if (argc < 3 || argv[2][0] == '-') return false;
  options->file = argv[2];
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--make") {
      options->make = true;
    } else if (arg == "--seconds" && hasValue) {
      options->seconds = std::atoi(argv[++i]);
    } else if (arg == "--out" && hasValue) {
      options->out = argv[++i];
    } else if (arg == "--do" && hasValue) {
      options->script = argv[++i];
    } else {
      return false;
    }
  }
  // Applies without --make too: "--seconds 0" is refused even though nothing would be generated.
  return options->seconds > 0;
}

// "YYYY/MM/DD hh:mm:ss" becomes the reader's 23-character time text.
std::string TimeText(const std::string& text) { return text.size() == 19 ? text + ":000" : text; }

// `words` is what Run interprets and is not empty; `text` is the same command for messages.
struct Step {
  std::string text;
  std::vector<std::string> words;
};

std::vector<Step> Steps(const std::string& script) {
  std::vector<Step> steps;
  std::stringstream segments(script);
  for (std::string segment; std::getline(segments, segment, ';');) {
    Step step;
    std::istringstream in(segment);
    for (std::string word; in >> word;) step.words.push_back(word);
    // Drops empty segments, so a trailing ';' or ";;" does no harm, and Run can rely on w[0].
    if (step.words.empty()) continue;
    // Rebuilds the command with single spaces: "  wait   3 " is reported as "wait 3".
    for (const std::string& word : step.words) step.text += (step.text.empty() ? "" : " ") + word;
    steps.push_back(step);
  }
  return steps;
}

// One command on the reader; E_INVALIDARG for one that is not a command.
HRESULT Run(const WzfGraph& graph, const Step& step) {
  IWZfFileReader* reader = graph.Reader();
  const std::vector<std::string>& w = step.words;
  const std::string& name = w[0];
  const size_t arguments = w.size() - 1;
  // The number of arguments is part of the match. "play 2" skips this block, fits nothing below
  // and ends as E_INVALIDARG.
  if (arguments == 0) {
    if (name == "play") return reader->Play();
    if (name == "pause") return reader->Pause();
    if (name == "stop") return reader->Stop();
    if (name == "exec") return reader->ExecuteStep();
    if (name == "reverse") return reader->put_PlayDirection(2);
    if (name == "forward") return reader->put_PlayDirection(1);
    if (name == "step" || name == "back") {
      const HRESULT pending = name == "step" ? reader->StepForward() : reader->StepBackward();
      // The step is carried out only if it could be made pending; otherwise the first error is the
      // result.
      return FAILED(pending) ? pending : reader->ExecuteStep();
    }
  }
  if (name == "speed" && arguments == 1) return reader->put_PlaySpeed(std::atof(w[1].c_str()));
  if (name == "wait" && arguments == 1) {
    const double seconds = std::atof(w[1].c_str());
    // Written as a negated range so that NaN, which atof can return for "nan", is refused as well;
    // it would pass a test for < 0 or > 3600.
    if (!(seconds >= 0 && seconds <= 3600)) return E_INVALIDARG;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    // Sleeps in slices of 500 ms with a time line after each: "wait 3" prints about six lines, and
    // "wait 0.2" still lasts one full slice.
    while (std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      PrintLine("  current time %s", graph.CurrentTime().c_str());
    }
    return S_OK;
  }
  // Waits for the reader's next notice of that code, at most SECONDS; S_FALSE when none came.
  if (name == "until" && arguments == 2) {
    const WPARAM code = static_cast<WPARAM>(std::atoi(w[1].c_str()));
    const double seconds = std::atof(w[2].c_str());
    if (!(seconds >= 0 && seconds <= 3600)) return E_INVALIDARG;
    // The count is taken before waiting, so only a notice that arrives from now on ends the wait;
    // one that came during an earlier command does not.
    const unsigned seen = WzfNoticesSeen(code);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (WzfNoticesSeen(code) == seen) {
      // A timeout is not a failure: S_FALSE passes FAILED, so RunWzf reports it without counting
      // it.
      if (std::chrono::steady_clock::now() >= until) return S_FALSE;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    PrintLine("  current time %s", graph.CurrentTime().c_str());
    return S_OK;
  }
  if (name == "jump" && arguments == 2) {
    // The script's split at spaces has parted date and time, so they are joined again. "2024/05/01
    // 10:20:30" has 19 characters and gets ":000"; a text of another length goes to the reader
    // unchanged.
    std::string time = TimeText(w[1] + " " + w[2]);
    return reader->Jump(time.data());
  }
  if (name == "range" && arguments == 4) {
    std::string start = TimeText(w[1] + " " + w[2]);
    std::string end = TimeText(w[3] + " " + w[4]);
    reader->put_RangeStart(start.data(), 1);
    return reader->put_RangeEnd(end.data(), 0);
  }
  // Also reached by a known name with the wrong number of arguments.
  return E_INVALIDARG;
}

}  // namespace

int RunWzf(int argc, char** argv) {
  WzfOptions options;
  if (!Parse(argc, argv, &options)) {
    Usage();
    return 2;
  }
  // Comes before the graph is opened, as the reader needs the finished file.
  if (options.make) {
    std::string error;
    if (!MakeWzfRecording(options.file, options.seconds, &error)) {
      std::fprintf(stderr, "lumora-host: cannot write %s: %s\n", options.file.c_str(), error.c_str());
      return 1;
    }
    std::printf("lumora wzf: wrote %s, %d seconds of generated pictures\n", options.file.c_str(), options.seconds);
  }
  std::error_code ignored;
  // The overload with an error code does not throw on a file system error, and a folder that
  // already exists is no error.
  std::filesystem::create_directories(options.out, ignored);
  int failed = 0;
  int pictures = 0;
  {
    // The graph lives in its own block, so it is torn down before the closing summary is printed;
    // the picture count is copied out while it still exists.
    WzfGraph graph;
    if (!graph.Open(options.file, options.out)) return 1;
    PrintLine("lumora wzf: %s -> WZF File Reader QX -> QMX Decoder QX -> PNG files in %s", options.file.c_str(),
              options.out.c_str());
    PrintLine("open -> current time %s", graph.CurrentTime().c_str());
    for (const Step& step : Steps(options.script)) {
      const HRESULT result = Run(graph, step);
      // Stops the whole script, so the commands after a misspelt one are not run. The commands
      // before it have already taken effect.
      if (result == E_INVALIDARG) {
        std::fprintf(stderr, "lumora-host: not a wzf command: \"%s\"\n", step.text.c_str());
        Usage();
        return 2;
      }
      graph.Drain(50, 500);
      PrintLine("%s -> %s, current time %s", step.text.c_str(), HresultText(result).c_str(), graph.CurrentTime().c_str());
      if (FAILED(result)) ++failed;
    }
    graph.Drain(100, 1000);
    pictures = graph.PicturesShown();
  }
  PrintLine("pictures shown %d, commands failed %d", pictures, failed);
  // A script without failures still ends with 1 when no picture was shown.
  return pictures > 0 && failed == 0 ? 0 : 1;
}
