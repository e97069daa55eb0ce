/*
 * Turns the command line and the --do text into the options and steps that the qmx command runs
 * on. ParseQmxHostOptions walks the arguments once, sending URL settings through AddUrl, either
 * directly or line by line from a file, and then checks which options may stand together.
 * ParseQmxHostScript is separate and is meant to be called on the stored script afterwards. Both
 * report through a bool and an error text, and leave printing to the caller.
 */
#include "qmx_options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The verbs the script parser accepts. RunStep in qmx_command.cpp has one branch for each, so the
// two must change together.
const char* const kVerbs[] = {"play", "pause", "step", "back", "stepsec", "backsec", "resume",
                              "speed", "reverse", "forward", "status", "stop", "wait"};

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  // The length runs from the first to the last character that isn't blank: for "  a b " that is 2
  // to 4, so 3 characters, and inner blanks stay.
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool AddUrl(const std::string& assignment, QmxHostOptions* options, std::string* error) {
  // Splits at the first equals sign only, so a value may hold more of them:
  // "PlayUrl=/play?speed=2" gives the name PlayUrl and the value "/play?speed=2". Without an
  // equals sign the name is empty, which isn't in the list and ends in the error below.
  const size_t equals = assignment.find('=');
  const std::string name = equals == std::string::npos ? "" : Trim(assignment.substr(0, equals));
  const auto& names = QmxHostUrlNames();
  if (std::find(names.begin(), names.end(), name) == names.end()) {
    *error = "not a URL setting: " + assignment;
    return false;
  }
  // A setting given twice keeps the later value, whether it came from --url or from a file.
  options->urls[name] = Trim(assignment.substr(equals + 1));
  return true;
}

bool ReadUrlFile(const std::string& path, QmxHostOptions* options, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  for (std::string line; std::getline(in, line);) {
    // Trimming also removes the carriage return that a file with Windows line ends leaves on each
    // line.
    line = Trim(line);
    // A '#' starts a comment only as the first character of a trimmed line; further along it
    // belongs to the URL.
    if (line.empty() || line[0] == '#') continue;
    // The first bad line ends the reading, and settings from the lines before it stay in the
    // options.
    if (!AddUrl(line, options, error)) return false;
  }
  return true;
}

}  // namespace

const std::vector<std::string>& QmxHostUrlNames() {
  static const std::vector<std::string> names = {
      "LoginUrl",       "AuthUrl",        "InfoUrl",         "ModelUrl",        "StatusUrl",
      "ScreenUrl",      "MaskUrl",        "KeepAliveUrl",    "LogoutUrl",       "LiveStartUrl",
      "LiveStopUrl",    "LiveStreamUrl",  "PlayStreamUrl",   "PlayFromTimeUrl", "PlayUrl",
      "ForwardUrl",     "ReverseUrl",     "FastForwardUrl",  "FastReverseUrl",  "PlayStopUrl",
      "StepForwardUrl", "StepBackwardUrl", "StepForwardByTimeUrl", "StepBackwardByTimeUrl",
  };
  return names;
}

bool ParseQmxHostOptions(int argc, char** argv, QmxHostOptions* options, std::string* error) {
  // Starts at 2, after the program name and the subcommand.
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that needs a value but stands last matches no branch and falls through to the
    // error at the end, hence "unknown or incomplete". The next argument is taken as the value
    // whatever it looks like: "--user --live" sets the user to "--live".
    const bool hasValue = i + 1 < argc;
    if (arg == "--simulate") {
      options->simulate = true;
    } else if (arg == "--groups") {
      options->groups = true;
    } else if (arg == "--live") {
      options->live = true;
    } else if (arg == "--url" && hasValue) {
      if (!AddUrl(argv[++i], options, error)) return false;
    } else if (arg == "--urls" && hasValue) {
      if (!ReadUrlFile(argv[++i], options, error)) return false;
    } else if (arg == "--user" && hasValue) {
      options->user = argv[++i];
    } else if (arg == "--password" && hasValue) {
      options->password = argv[++i];
    } else if (arg == "--port" && hasValue) {
      options->port = std::atoi(argv[++i]);
    } else if (arg == "--play" && hasValue) {
      options->playTime = argv[++i];
    } else if (arg == "--do" && hasValue) {
      options->hasScript = true;
      options->script = argv[++i];
    } else if (arg == "--seconds" && hasValue) {
      options->seconds = std::atoi(argv[++i]);
    } else if (arg == "--out" && hasValue) {
      options->outputFolder = argv[++i];
    } else {
      *error = "unknown or incomplete option " + arg;
      return false;
    }
  }
  // The two sides are equal both when --simulate and URLs are given and when neither is, so one
  // test refuses both cases. It relies on running before the simulated recorder fills in the URLs.
  if (options->simulate == !options->urls.empty()) {
    *error = "give --simulate or the recorder's URLs, one of the two";
    return false;
  }
  if (options->live && !options->playTime.empty()) {
    *error = "--live and --play exclude each other";
    return false;
  }
  if (!options->simulate && options->groups) {
    *error = "--groups is for the simulated recorder";
    return false;
  }
  // A negative duration fails without an error text; RunQmx then prints just the usage.
  return options->seconds >= 0;
}

bool ParseQmxHostScript(const std::string& text, std::vector<QmxHostStep>* steps, std::string* error) {
  std::vector<QmxHostStep> parsed;
  std::stringstream segments(text);
  for (std::string segment; std::getline(segments, segment, ';');) {
    segment = Trim(segment);
    if (segment.empty()) continue;
    const size_t space = segment.find(' ');
    // Only the first space separates verb and argument, so the time in "play 2010/05/01 12:00:00"
    // stays whole. With no space, substr gets npos as its length and takes the whole segment.
    QmxHostStep step{segment.substr(0, space), space == std::string::npos ? "" : Trim(segment.substr(space))};
    const bool known = std::find(std::begin(kVerbs), std::end(kVerbs), step.verb) != std::end(kVerbs);
    const bool needsArgument = step.verb == "speed";
    const bool takesArgument = needsArgument || step.verb == "play" || step.verb == "wait";
    // "speed" must have an argument, "play" and "wait" may have one, and any other verb is refused
    // with one. Whether the argument is a proper time or number isn't checked here.
    if (!known || (needsArgument && step.argument.empty()) || (!takesArgument && !step.argument.empty())) {
      *error = "not a command: " + segment;
      return false;
    }
    parsed.push_back(step);
  }
  // Steps are appended after the whole text has parsed, so a bad segment leaves the caller's list
  // as it was.
  steps->insert(steps->end(), parsed.begin(), parsed.end());
  return true;
}

void PrintQmxHostUsage() {
  std::fprintf(stderr,
               "usage: lumora-host qmx --simulate [--groups] | (--url NAME=URL ... | --urls FILE)\n"
               "         [--user U] [--password P] [--port N] [--live | --play TIME] [--do COMMANDS]\n"
               "         [--seconds N] [--out FOLDER]\n"
               "  Live view or playback of a QMX recorder: QMX HTTP Receiver QX -> QMX Decoder QX -> the\n"
               "  platform's video renderer writing each picture as a PNG file into FOLDER\n"
               "  (default lumora-qmx-frames); every picture is printed with the recorder time it shows.\n"
               "  --simulate starts a simulated QMX recorder in this process (JPEG pictures, or with\n"
               "  --groups coded picture groups of the test encoder) and takes its URLs.\n"
               "  NAME is a URL setting of the receiver: LoginUrl, AuthUrl, InfoUrl, StatusUrl, LiveStartUrl,\n"
               "  LiveStreamUrl, LiveStopUrl, PlayFromTimeUrl, PlayUrl, PlayStreamUrl, ForwardUrl, ...\n"
               "  (a file holds one NAME=URL a line).\n"
               "  COMMANDS, separated by ';': play [TIME], pause, step, back, stepsec, backsec, resume,\n"
               "  speed N, reverse, forward, status, stop, wait [SECONDS]. TIME is YYYY/MM/DD hh:mm:ss[:ff].\n");
}
