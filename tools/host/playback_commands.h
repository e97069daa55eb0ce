// The commands of `lumora-host playback` and what each asks of the receiver's sender interface.
#pragma once

#include <string>

#include "lumora/lumora.h"

// What the host last made of the playback. The filter keeps its own state; this copy decides
// which calls a command needs (a new play time needs the running playback stopped first, a new
// speed or direction is applied through PlayRecorded, which only does so once paused or stepping).
enum class PlayPhase { kIdle, kPlaying, kPaused, kStepping, kStopped };

struct PlaybackTarget {
  IJpegHttpSender* sender = nullptr;
  PlayPhase phase = PlayPhase::kIdle;
};

enum class ArgumentKind { kNone, kOptionalTime, kSpeed, kSeconds, kDirection };

struct PlaybackStep;

struct PlaybackCommand {
  const char* name;
  ArgumentKind argument;
  // Null for quit, which ends the loop.
  HRESULT (*run)(PlaybackTarget& target, const PlaybackStep& step, std::string* detail);
  bool printsResult;  // false for the host's own wait
  const char* help;
};

struct PlaybackStep {
  const PlaybackCommand* command = nullptr;
  std::string text;    // as the result line shows it: "play 2026/12/01 10:00:00"
  std::string time;    // play: "YYYY/MM/DD hh:mm:ss"; empty: the latest pictures
  double number = 0;   // speed, seconds to wait, direction (1 forward, 2 backward)
};

const PlaybackCommand* FindPlaybackCommand(const std::string& name);
// One line per command, for the usage text.
std::string PlaybackCommandHelp();
