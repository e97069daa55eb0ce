#include "qmx/frame/qmx_frame_time.h"

#include <ctime>

namespace {

// mktime of 1990-01-01 00:00:00 local standard time.
LONGLONG LocalStartOf1990() {
  std::tm origin = {};
  origin.tm_year = 90;
  origin.tm_mon = 0;
  origin.tm_mday = 1;
  origin.tm_isdst = 0;
  return static_cast<LONGLONG>(std::mktime(&origin));
}

}  // namespace

LONGLONG SecondsToTime(DWORD seconds) {
  const LONGLONG time = LocalStartOf1990() + static_cast<LONGLONG>(static_cast<DWORD>(seconds - kSecondsTo1990));
  return time < 0 ? -1 : time;
}

LONGLONG RecorderSecondsToTime(DWORD seconds) {
  const LONGLONG offset = LocalStartOf1990() - static_cast<LONGLONG>(kSecondsTo1990);
  return SecondsToTime(seconds - static_cast<DWORD>(offset));
}
