// How long the QMX decoder shows a picture, in milliseconds, from its frame's picture rate
// (pictures per second x 1,000,000; 0: none given).
#pragma once

#include <windows.h>

// A JPEG picture: 1e9 / rate, or 1000 without a rate.
inline DWORD QmxJpegPictureDuration(DWORD rate) { return rate == 0 ? 1000 : 1000000000u / rate; }

// A core picture of a frame with a rate (the caller queues those without one at 0): the
// forced rate in tenths of a picture per second when one is set, truncated from floating
// point (rates below 10 would divide by 0 in integers: 1 is 10,000 ms), else 1e9 / rate.
inline DWORD QmxCorePictureDuration(DWORD rate, ULONG forcedRate) {
  if (forcedRate != 0) return static_cast<DWORD>(1000.0 / (forcedRate / 10.0));
  return 1000000000u / rate;
}
