#include "jpeg/http_receiver/stream/playback_wait.h"

#include <algorithm>
#include <cstdlib>

LONG PacedWaitMs(LONGLONG distanceHundredths, LONG divisor, LONG multiplier) {
  // Distances between two 32-bit picture times, times 10, stay far inside 64 bits; the steps
  // are held to the longest pause before the multiplier can carry them further.
  const LONGLONG byDivisor = std::llabs(distanceHundredths) * 10 / std::max<LONG>(divisor, 1);
  const LONGLONG wait = std::min<LONGLONG>(byDivisor, kLongestPlaybackWaitMs) * std::max<LONG>(multiplier, 0);
  return static_cast<LONG>(std::min<LONGLONG>(wait, kLongestPlaybackWaitMs));
}
