// A recording for `lumora-host wzf --make`: groups coded by the test-side encoder from drawn
// pictures (a gradient with a bar that moves one step a picture, so each shown picture says
// which it is), stored by the test-side WZF writer; eight stored groups are shared by all the
// frames, so a long recording stays small.
#pragma once

#include <string>

// `seconds` of NTSC pictures at 29.97 a second from 2024/01/01 12:00:00, in two records (the
// second with the daylight-saving flag). False with `error` set when it cannot be written.
bool MakeWzfRecording(const std::string& path, int seconds, std::string* error);
