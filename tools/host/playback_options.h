// The options of `lumora-host playback`: the recorder's URLs and account, or --simulate for the
// in-process simulated recorder, and the commands to run (--do; else typed on standard input).
#pragma once

#include <string>

struct PlayUrls {
  std::string playTime;       // PLAYCMD=PLAY (the filter appends the session and TIMEF=)
  std::string playLatest;     // PLAYCMD=LATEST
  std::string forward;        // PLAYCMD=FORWARD
  std::string backward;       // PLAYCMD=BACKWARD
  std::string fastForward;    // PLAYCMD=FF
  std::string fastBackward;   // PLAYCMD=FB
  std::string stopPlay;       // PLAYCMD=STOP
  std::string nextPicture;    // PLAYCMD=NEXT
  std::string prevPicture;    // PLAYCMD=PREV
  std::string playMode;       // PLAYCMD=MODE
  std::string playRate;       // PLAYCMD=SETRATE&RATE=
};

struct PlaybackOptions {
  std::string streamUrl;
  std::string loginPageUrl;
  std::string loginUrl;
  std::string logoutUrl;
  std::string settingsUrl;
  std::string playBase;  // the play CGI; each play URL left empty is made from it
  PlayUrls play;
  std::string user;      // empty: the build's default
  std::string password;  // empty: the build's default
  int port = 0;          // 0: the stream URL's
  bool simulate = false;
  double fps = 0;        // simulated recorder only; 0: its default
  bool showRequests = false;  // simulated recorder only: print the requests it received
  int width = 640;
  int height = 480;
  bool hasScript = false;
  std::string script;
};

// False for bad usage.
bool ParsePlaybackOptions(int argc, char** argv, PlaybackOptions* options);
// Fills every empty play URL from the play base ("<base>?PLAYCMD=PLAY", ...).
void CompletePlayUrls(PlaybackOptions* options);
void PrintPlaybackUsage();
