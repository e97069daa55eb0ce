// The run of `lumora-host playback` once its graph is up: login, the commands (given, or typed
// on standard input), a stop for a playback left running, logout.
#pragma once

#include <vector>

#include "playback_graph.h"
#include "playback_script.h"

// `script` null: the commands are read from standard input. 0 when every command answered
// S_OK and at least one picture arrived, else 1.
int RunPlaybackSession(PlaybackGraph& graph, const std::vector<PlaybackStep>* script);
