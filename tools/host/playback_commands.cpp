#include "playback_commands.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

bool PlaybackRuns(PlayPhase phase) { return phase != PlayPhase::kIdle && phase != PlayPhase::kStopped; }

// PlayRecorded starts a new position only from idle or stopped; while playing it answers at
// once without a request, so a new time stops the running playback first.
HRESULT Play(PlaybackTarget& target, const PlaybackStep& step, std::string*) {
  if (PlaybackRuns(target.phase)) {
    const HRESULT stopped = target.sender->StopPlay(0);
    if (stopped != S_OK) return stopped;
    target.phase = PlayPhase::kStopped;
  }
  std::string time = step.time;
  const HRESULT result = target.sender->PlayRecorded(time.empty() ? nullptr : time.data());
  if (result == S_OK) target.phase = PlayPhase::kPlaying;
  return result;
}

HRESULT Pause(PlaybackTarget& target, const PlaybackStep&, std::string*) {
  const HRESULT result = target.sender->PausePlay();
  if (result == S_OK) target.phase = PlayPhase::kPaused;
  return result;
}

HRESULT Resume(PlaybackTarget& target, const PlaybackStep&, std::string*) {
  const HRESULT result = target.sender->ResumePlay();
  if (result == S_OK) target.phase = PlayPhase::kPlaying;
  return result;
}

HRESULT Step(PlaybackTarget& target, const PlaybackStep&, std::string*) {
  const HRESULT result = target.sender->StepForward();
  if (result == S_OK) target.phase = PlayPhase::kStepping;
  return result;
}

HRESULT Back(PlaybackTarget& target, const PlaybackStep&, std::string*) {
  const HRESULT result = target.sender->StepBackward();
  if (result == S_OK) target.phase = PlayPhase::kStepping;
  return result;
}

// A new speed or direction reaches the recorder through PlayRecorded without a time (the
// direction requests), which applies it only once the playback is paused or stepping. Before
// any playback the setting waits for the next play.
HRESULT ApplyPlaySetting(PlaybackTarget& target, std::string* detail) {
  if (!PlaybackRuns(target.phase)) {
    *detail = "  (applies at the next play)";
    return S_OK;
  }
  if (target.phase == PlayPhase::kPlaying) {
    const HRESULT paused = target.sender->PausePlay();
    if (paused != S_OK) return paused;
    target.phase = PlayPhase::kPaused;
  }
  const HRESULT result = target.sender->PlayRecorded(nullptr);
  if (result == S_OK) target.phase = PlayPhase::kPlaying;
  return result;
}

HRESULT Speed(PlaybackTarget& target, const PlaybackStep& step, std::string* detail) {
  const HRESULT result = target.sender->put_PlaySpeed(step.number);
  return result == S_OK ? ApplyPlaySetting(target, detail) : result;
}

HRESULT Direction(PlaybackTarget& target, const PlaybackStep& step, std::string* detail) {
  const HRESULT result = target.sender->put_PlayDirection(static_cast<LONG>(step.number));
  return result == S_OK ? ApplyPlaySetting(target, detail) : result;
}

HRESULT Mode(PlaybackTarget& target, const PlaybackStep&, std::string* detail) {
  LONG mode = -1;
  LONG stepNumber = -1;
  const HRESULT result = target.sender->GetPlayMode(&mode, &stepNumber);
  char text[96];
  // -1: the filter wrote nothing (no session or no play-mode URL).
  std::snprintf(text, sizeof text, "  mode %ld step %ld", static_cast<long>(mode), static_cast<long>(stepNumber));
  *detail = text;
  return result;
}

HRESULT Stop(PlaybackTarget& target, const PlaybackStep&, std::string*) {
  const HRESULT result = target.sender->StopPlay(0);
  if (result == S_OK) target.phase = PlayPhase::kStopped;
  return result;
}

HRESULT Wait(PlaybackTarget&, const PlaybackStep& step, std::string*) {
  std::this_thread::sleep_for(std::chrono::duration<double>(step.number));
  return S_OK;
}

const PlaybackCommand kCommands[] = {
    {"play", ArgumentKind::kOptionalTime, Play, true, "play [YYYY/MM/DD hh:mm:ss]  play from that time (UTC), else the latest"},
    {"pause", ArgumentKind::kNone, Pause, true, "pause"},
    {"resume", ArgumentKind::kNone, Resume, true, "resume"},
    {"step", ArgumentKind::kNone, Step, true, "step  one picture forward"},
    {"back", ArgumentKind::kNone, Back, true, "back  one picture backward"},
    {"speed", ArgumentKind::kSpeed, Speed, true, "speed N  1..200 (the recorder steps: 1 4 8 16 32 48 96)"},
    {"direction", ArgumentKind::kDirection, Direction, true, "direction fwd|back"},
    {"wait", ArgumentKind::kSeconds, Wait, false, "wait SECONDS"},
    {"mode", ArgumentKind::kNone, Mode, true, "mode  the recorder's play mode and speed step"},
    {"stop", ArgumentKind::kNone, Stop, true, "stop"},
    {"quit", ArgumentKind::kNone, nullptr, false, "quit"},
};

}  // namespace

const PlaybackCommand* FindPlaybackCommand(const std::string& name) {
  for (const PlaybackCommand& command : kCommands) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

std::string PlaybackCommandHelp() {
  std::string help;
  for (const PlaybackCommand& command : kCommands) help += std::string("    ") + command.help + "\n";
  return help;
}
