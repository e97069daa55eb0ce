// The recorder's playback state machine: what each play command does to a session's play
// state, and how the position moves on as playback pictures are served. No HTTP here: the
// command route hands in the request's parameters, the stream asks for the next position.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "devicesim/device_simulator.h"

namespace devicesim {

// The query parameters of a request, by name (the form the HTTP server gives them in).
using QueryParameters = std::multimap<std::string, std::string>;

// What a play command needs from the device besides the session's own state.
struct PlayClock {
  int intervalHundredths = 10;      // between two pictures of the recording
  uint32_t recordingEndSeconds = 0; // seconds since 1970
};

// Hundredths of a second between two recorded pictures at `fps` (0 counts as 10 a second),
// at least 1.
int PictureIntervalHundredths(double fps);

// Applies one play command (PLAYCMD= with its TIMEF=, DIR=, STEP=, SMOOTH=, RATE=) to `state`.
// False, with `state` untouched, for a request the recorder refuses.
bool ApplyPlayCommand(const QueryParameters& parameters, const PlayClock& clock, PlayState* state);

// The answer of the play-mode query for `state`.
std::string PlayModeAnswer(const PlayState& state);

// A playback picture was served at the state's position: a playing session moves on by
// direction x speed pictures (never before the epoch); a paused one stays where it is.
void AdvanceAfterPicture(PlayState* state, int intervalHundredths);

}  // namespace devicesim
