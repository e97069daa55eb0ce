#include "playback_options.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "live_graph.h"
#include "playback_commands.h"

namespace {

struct DerivedUrl {
  std::string PlayUrls::*url;
  const char* command;
};

const DerivedUrl kDerivedUrls[] = {
    {&PlayUrls::playTime, "PLAY"},        {&PlayUrls::playLatest, "LATEST"},
    {&PlayUrls::forward, "FORWARD"},      {&PlayUrls::backward, "BACKWARD"},
    {&PlayUrls::fastForward, "FF"},       {&PlayUrls::fastBackward, "FB"},
    {&PlayUrls::stopPlay, "STOP"},        {&PlayUrls::nextPicture, "NEXT"},
    {&PlayUrls::prevPicture, "PREV"},     {&PlayUrls::playMode, "MODE"},
    {&PlayUrls::playRate, "SETRATE&RATE="},
};

bool ReadSize(const char* text, int* width, int* height) {
  return std::sscanf(text, "%dx%d", width, height) == 2 && *width >= 16 && *height >= 16 && *width <= 4096 &&
         *height <= 4096;
}

bool AnyDeviceUrl(const PlaybackOptions& o) {
  const PlayUrls& p = o.play;
  return !(o.streamUrl + o.loginPageUrl + o.loginUrl + o.logoutUrl + o.settingsUrl + o.playBase + p.playTime +
           p.playLatest + p.forward + p.backward + p.fastForward + p.fastBackward + p.stopPlay + p.nextPicture +
           p.prevPicture + p.playMode)
              .empty();
}

// A simulated recorder brings its own URLs and account; a real one needs its stream and a
// way to start playback; the picture settings belong to the simulation.
bool Consistent(const PlaybackOptions& o) {
  if (o.simulate) return !AnyDeviceUrl(o) && o.user.empty() && o.password.empty() && o.port == 0 && o.fps >= 0;
  const bool canPlay = !o.playBase.empty() || !o.play.playTime.empty() || !o.play.playLatest.empty();
  return !o.streamUrl.empty() && canPlay && o.fps == 0 && o.width == 640 && o.height == 480 && !o.showRequests &&
         o.port >= 0;
}

}  // namespace

bool ParsePlaybackOptions(int argc, char** argv, PlaybackOptions* options) {
  PlayUrls& play = options->play;
  const std::map<std::string, std::string*> texts = {
      {"--stream", &options->streamUrl},     {"--login-page", &options->loginPageUrl},
      {"--login", &options->loginUrl},       {"--logout", &options->logoutUrl},
      {"--settings", &options->settingsUrl}, {"--play-base", &options->playBase},
      {"--play-time", &play.playTime},       {"--play-latest", &play.playLatest},
      {"--forward", &play.forward},          {"--backward", &play.backward},
      {"--fast-forward", &play.fastForward}, {"--fast-backward", &play.fastBackward},
      {"--stop-play", &play.stopPlay},       {"--next", &play.nextPicture},
      {"--prev", &play.prevPicture},         {"--play-mode", &play.playMode},
      {"--user", &options->user},            {"--password", &options->password},
  };
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    auto text = texts.find(arg);
    if (text != texts.end() && hasValue) {
      *text->second = argv[++i];
    } else if (arg == "--do" && hasValue) {
      options->hasScript = true;
      options->script = argv[++i];
    } else if (arg == "--simulate") {
      options->simulate = true;
    } else if (arg == "--requests") {
      options->showRequests = true;
    } else if (arg == "--port" && hasValue) {
      options->port = std::atoi(argv[++i]);
    } else if (arg == "--fps" && hasValue) {
      options->fps = std::atof(argv[++i]);
    } else if (arg == "--size" && hasValue) {
      if (!ReadSize(argv[++i], &options->width, &options->height)) return false;
    } else {
      return false;
    }
  }
  return Consistent(*options);
}

void CompletePlayUrls(PlaybackOptions* options) {
  if (options->playBase.empty()) return;
  const char* separator = options->playBase.find('?') == std::string::npos ? "?" : "&";
  for (const DerivedUrl& derived : kDerivedUrls) {
    std::string& url = options->play.*derived.url;
    if (url.empty()) url = options->playBase + separator + "PLAYCMD=" + derived.command;
  }
}

void PrintPlaybackUsage() {
  std::fprintf(stderr,
               "usage: lumora-host playback --simulate [--fps F] [--size WxH] [--requests] [--do COMMANDS]\n"
               "       lumora-host playback --stream URL (--play-base URL | --play-time URL ...) [--login-page URL]\n"
               "         [--login URL] [--logout URL] [--settings URL] [--user U] [--password P] [--port N]\n"
               "         [--play-latest URL] [--forward URL] [--backward URL] [--fast-forward URL]\n"
               "         [--fast-backward URL] [--stop-play URL] [--next URL] [--prev URL] [--play-mode URL]\n"
               "         [--do COMMANDS]\n"
               "  Plays a recorder's recordings through the JPEG HTTP receiver and prints every picture's time.\n"
               "  --play-base is the play CGI: each play URL not given is made from it as\n"
               "  <base>?PLAYCMD=PLAY|LATEST|FORWARD|BACKWARD|FF|FB|STOP|NEXT|PREV|MODE.\n"
               "  --simulate starts a simulated recorder in this process and uses its URLs and account;\n"
               "  --requests prints the requests it received at the end.\n"
               "  COMMANDS are separated by ';'; without --do they are read from standard input, one a line:\n"
               "%s",
               PlaybackCommandHelp().c_str());
}
