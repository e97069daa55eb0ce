// The command text of `lumora-host playback`: "play 2026/12/01 10:00:00; wait 1; pause; step",
// from --do or typed one line at a time.
#pragma once

#include <string>
#include <vector>

#include "playback_commands.h"

// Appends the commands of `text` (separated by ';', blank segments skipped) to `steps`. False,
// with `error` naming the first segment that is not a command, and `steps` unchanged.
bool ParsePlaybackScript(const std::string& text, std::vector<PlaybackStep>* steps, std::string* error);

// "YYYY/MM/DD hh:mm:ss" with an optional ":milliseconds", as PlayRecorded reads it.
bool IsPlayTime(const std::string& text);
