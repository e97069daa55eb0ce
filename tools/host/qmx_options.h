// The options of `lumora-host qmx`: the simulated QMX recorder (--simulate) or the URLs of a
// real one (--url NAME=URL, or a file of NAME=URL lines), the account, live view or playback
// from a time, and the commands to run (--do).
#pragma once

#include <map>
#include <string>
#include <vector>

struct QmxHostOptions {
  bool simulate = false;
  bool groups = false;  // simulated recorder: coded groups of the test encoder, not JPEG pictures
  std::map<std::string, std::string> urls;  // by the receiver's setting name ("LoginUrl", ...)
  std::string user;      // empty: the receiver's default account
  std::string password;
  int port = 0;          // 0: the port of the URLs
  bool live = false;
  std::string playTime;  // --play TIME
  bool hasScript = false;
  std::string script;
  int seconds = 3;       // how long live view or a playback without commands runs
  std::string outputFolder = "lumora-qmx-frames";
  int width = 640;
  int height = 480;
};

// One command of --do.
struct QmxHostStep {
  std::string verb;      // play, pause, step, back, stepsec, backsec, resume, speed, reverse,
                         // forward, status, stop, wait
  std::string argument;  // play: the time (may be empty); speed: the speed; wait: seconds
};

// False for bad usage (with `error` saying why when it can).
bool ParseQmxHostOptions(int argc, char** argv, QmxHostOptions* options, std::string* error);
bool ParseQmxHostScript(const std::string& text, std::vector<QmxHostStep>* steps, std::string* error);
// The setting names --url takes.
const std::vector<std::string>& QmxHostUrlNames();
void PrintQmxHostUsage();
