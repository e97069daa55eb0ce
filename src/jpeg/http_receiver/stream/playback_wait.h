// The wait by which the receive thread paces the next playback request: the distance of the
// picture from the time it is paced against, at the play speed and the step mode.
#pragma once

#include <windows.h>

// The longest pause the thread takes before a request: the one at the end of a recording.
constexpr LONG kLongestPlaybackWaitMs = 100000;

// `distanceHundredths` × 10 / `divisor` × `multiplier` ms, in 64 bits, held to
// 0..kLongestPlaybackWaitMs (a picture days away from the paced-against time waits the
// longest pause, not a wrapped 32-bit number). A divisor below 1 counts as 1.
LONG PacedWaitMs(LONGLONG distanceHundredths, LONG divisor, LONG multiplier);
