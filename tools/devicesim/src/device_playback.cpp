#include "device_playback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "device_codes.h"

namespace devicesim {

namespace {

// Play speeds by 1-based step number: the recorders' fast-play steps, and the finer steps
// they offer when smooth playback is asked for.
constexpr int kNormalSpeeds[] = {1, 4, 8, 16, 32, 48, 96};
constexpr int kSmoothSpeeds[] = {1, 2, 4, 8, 16, 32, 48};
constexpr int kStepCount = 7;
constexpr int kLatestLeadSeconds = 10;

// One play request's parameters, read and checked before anything changes.
struct PlayCommand {
  std::string name;
  bool hasTime = false;
  int64_t time = 0;  // hundredths since 1970
  int direction = 0; // DIR=: +1, -1, 0 when absent
  bool hasStep = false;
  int step = 1;      // STEP=, clamped to the table
  bool hasSmooth = false;
  bool smooth = false;
  std::string rate;
};

const std::string* Find(const QueryParameters& parameters, const char* name) {
  auto it = parameters.find(name);
  return it == parameters.end() ? nullptr : &it->second;
}

int ClampedStep(const std::string& text) {
  const long step = std::strtol(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(step, 1, kStepCount));
}

bool ReadDirection(const std::string* text, int* direction) {
  if (text == nullptr) return true;
  if (*text == "FORWARD") {
    *direction = 1;
  } else if (*text == "BACKWARD") {
    *direction = -1;
  } else {
    return false;
  }
  return true;
}

bool ReadCommand(const QueryParameters& parameters, PlayCommand* command) {
  const std::string* name = Find(parameters, "PLAYCMD");
  if (name == nullptr || !ReadDirection(Find(parameters, "DIR"), &command->direction)) return false;
  command->name = *name;
  if (const std::string* timef = Find(parameters, "TIMEF")) {
    uint32_t seconds = 0;
    uint16_t hundredths = 0;
    command->hasTime = ParseTimeF(*timef, &seconds, &hundredths);
    command->time = int64_t{seconds} * 100 + hundredths;
  }
  if (const std::string* step = Find(parameters, "STEP")) {
    command->hasStep = true;
    command->step = ClampedStep(*step);
  }
  if (const std::string* smooth = Find(parameters, "SMOOTH")) {
    command->hasSmooth = true;
    command->smooth = *smooth == "ON";
  }
  if (const std::string* rate = Find(parameters, "RATE")) command->rate = *rate;
  return true;
}

void SetPosition(PlayState* state, int64_t hundredths) {
  hundredths = std::clamp<int64_t>(hundredths, 0, int64_t{UINT32_MAX} * 100 + 99);
  state->seconds = static_cast<uint32_t>(hundredths / 100);
  state->hundredths = static_cast<uint16_t>(hundredths % 100);
}

int64_t PositionOf(const PlayState& state) { return int64_t{state.seconds} * 100 + state.hundredths; }

void SetSpeed(PlayState* state, int step, bool smooth) {
  state->stepNumber = step;
  state->smooth = smooth;
  state->speed = (smooth ? kSmoothSpeeds : kNormalSpeeds)[step - 1];
}

void Run(PlayState* state, int direction, const PlayCommand& command, int step) {
  state->mode = PlayMode::kPlaying;
  state->direction = direction;
  SetSpeed(state, step, command.smooth);
}

// The action PLAYCMD names; false for an unknown command or a missing time it needs.
bool ApplyAction(const PlayCommand& command, const PlayClock& clock, PlayState* state) {
  const std::string& name = command.name;
  const bool needsTime = name == "PLAY" || name == "NEXT" || name == "PREV" || name == "FROMPIC" || name == "FROMPICALT";
  if (needsTime && !command.hasTime) return false;
  if (name == "PLAY" || name == "LATEST") {
    const int64_t latest = (int64_t{clock.recordingEndSeconds} - kLatestLeadSeconds) * 100;
    SetPosition(state, name == "PLAY" ? command.time : latest);
    Run(state, 1, command, 1);
  } else if (name == "FORWARD" || name == "BACKWARD") {
    Run(state, name == "FORWARD" ? 1 : -1, command, 1);
  } else if (name == "FF" || name == "FB") {
    Run(state, name == "FF" ? 1 : -1, command, command.step);
  } else if (name == "NEXT" || name == "PREV") {
    SetPosition(state, command.time + (name == "NEXT" ? 1 : -1) * clock.intervalHundredths);
    state->mode = PlayMode::kPaused;
  } else if (name == "FROMPIC" || name == "FROMPICALT") {
    SetPosition(state, command.time);
    state->mode = PlayMode::kPlaying;
  } else if (name == "SETRATE") {
    state->rate = command.rate;
  } else if (name == "STOP") {
    state->mode = PlayMode::kLive;
  } else if (name != "MODE") {
    return false;
  }
  return true;
}

}  // namespace

int PictureIntervalHundredths(double fps) {
  const double rate = fps > 0 ? fps : 10.0;
  return std::max(1, static_cast<int>(std::lround(100.0 / rate)));
}

bool ApplyPlayCommand(const QueryParameters& parameters, const PlayClock& clock, PlayState* state) {
  PlayCommand command;
  PlayState next = *state;
  if (!ReadCommand(parameters, &command) || !ApplyAction(command, clock, &next)) return false;
  // The direction and speed parameters that the receivers add to any play command take
  // effect after the command itself.
  if (command.direction != 0) next.direction = command.direction;
  if (command.hasStep) {
    SetSpeed(&next, command.step, command.smooth);
  } else if (command.hasSmooth) {
    next.smooth = command.smooth;
  }
  *state = next;
  return true;
}

std::string PlayModeAnswer(const PlayState& state) {
  int mode = 0;
  if (state.mode == PlayMode::kPlaying) mode = state.direction < 0 ? 2 : 1;
  if (state.mode == PlayMode::kPaused) mode = 3;
  char answer[64];
  std::snprintf(answer, sizeof answer, "PLAY_MODE=%d\r\nSTEP=%d\r\n", mode, state.stepNumber);
  return answer;
}

void AdvanceAfterPicture(PlayState* state, int intervalHundredths) {
  if (state->mode != PlayMode::kPlaying) return;
  SetPosition(state, PositionOf(*state) + int64_t{state->direction} * state->speed * intervalHundredths);
}

}  // namespace devicesim
