#include "rtp/session/ntp_time.h"

NtpTimestamp NtpFromUnixMs(ULONGLONG unixMs) {
  NtpTimestamp stamp;
  stamp.seconds = static_cast<DWORD>(unixMs / 1000 + kNtpUnixOffsetSeconds);
  stamp.fraction = static_cast<DWORD>(((unixMs % 1000) << 32) / 1000);
  return stamp;
}

DWORD MsToNtpShort(ULONGLONG ms) {
  const ULONGLONG units = ms * 65536ULL / 1000ULL;
  return units > 0xFFFFFFFFULL ? 0xFFFFFFFFUL : static_cast<DWORD>(units);
}

DWORD NtpShortToMs(DWORD units) { return static_cast<DWORD>((static_cast<ULONGLONG>(units) * 1000ULL + 32768ULL) >> 16); }
