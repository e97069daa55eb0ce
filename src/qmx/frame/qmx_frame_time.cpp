#include "qmx/frame/qmx_frame_time.h"

#include <ctime>

LONGLONG SecondsToTime(DWORD seconds) {
  std::tm origin = {};
  origin.tm_year = 90;
  origin.tm_mon = 0;
  origin.tm_mday = 1;
  origin.tm_isdst = 0;
  const LONGLONG base = static_cast<LONGLONG>(std::mktime(&origin));
  const LONGLONG time = base + static_cast<LONGLONG>(static_cast<DWORD>(seconds - kSecondsTo1990));
  return time < 0 ? -1 : time;
}
