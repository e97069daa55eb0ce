#include "jpeg/http_receiver/jpeg_playback_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/session_url.h"

namespace {

constexpr LONG kNormalSteps[] = {1, 4, 8, 16, 32, 48, 96};
constexpr LONG kSmoothSteps[] = {1, 2, 4, 8, 16, 32, 48};

void ReportTooLong(LPCSTR what, int length, int limit) {
  char line[160];
  std::snprintf(line, sizeof line, "%s: request URL of %d characters exceeds %d, not sent\n", what, length, limit);
  OutputDebugStringA(line);
}

}  // namespace

LONG SpeedStepNumber(LONG speed, BOOL smooth) {
  const LONG* table = smooth ? kSmoothSteps : kNormalSteps;
  for (LONG i = 0; i < 7; ++i) {
    if (table[i] == speed) return i + 1;
  }
  return 1;
}

BOOL BuildDirectionUrl(const CString& configured, LONG direction, LONG speed, BOOL smooth, CString* out) {
  CString url = configured;
  if (url.GetLength() > kPlaybackUrlLimit) {
    ReportTooLong("BuildDirectionUrl", url.GetLength(), kPlaybackUrlLimit);
    return FALSE;
  }
  if (url.Find("STEP=") < 0) {
    const LPCSTR format = smooth ? "%sSMOOTH=ON&STEP=%d" : "%sSTEP=%d";
    url.AppendFormat(format, QuerySeparator(url), static_cast<int>(SpeedStepNumber(speed, smooth)));
  }
  if (url.Find("DIR=") < 0) {
    url.AppendFormat("%sDIR=%s", QuerySeparator(url), direction == 2 ? "BACKWARD" : "FORWARD");
  }
  if (smooth && url.Find("SMOOTH=") < 0) url.Append("&SMOOTH=ON");
  if (url.GetLength() > kPlaybackUrlLimit) {
    ReportTooLong("BuildDirectionUrl", url.GetLength(), kPlaybackUrlLimit);
    return FALSE;
  }
  *out = url;
  return TRUE;
}

BOOL ParsePlayTime(LPCSTR text, DWORD* seconds, DWORD* hundredths) {
  *seconds = 0;
  *hundredths = 0;
  if (text == nullptr || text[0] == '\0' || std::strlen(text) > 23) return FALSE;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  int consumed = 0;
  const int fields = std::sscanf(text, "%4d/%2d/%2d %2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second,
                                 &consumed);
  if (fields != 6) return FALSE;
  const char* rest = text + consumed;
  if (*rest == ':') {
    int more = 0;
    if (std::sscanf(rest, ":%3d%n", &millis, &more) != 1 || rest[more] != '\0') return FALSE;
  } else if (*rest != '\0') {
    return FALSE;
  }
  const bool valid = year >= 1970 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 && hour <= 23 &&
                     minute >= 0 && minute <= 59 && second >= 0 && second <= 59 && millis >= 0;
  if (!valid) return FALSE;
  std::tm utc{};
  utc.tm_year = year - 1900;
  utc.tm_mon = month - 1;
  utc.tm_mday = day;
  utc.tm_hour = hour;
  utc.tm_min = minute;
  utc.tm_sec = second;
  const time_t when = timegm(&utc);
  if (when <= 0 || when > 0xFFFFFFFFLL || utc.tm_mday != day) return FALSE;  // 31 April rolls over
  *seconds = static_cast<DWORD>(when);
  *hundredths = static_cast<DWORD>(millis / 10);
  return TRUE;
}

void MoveByOneHundredth(BOOL forward, DWORD* seconds, DWORD* hundredths) {
  if (forward) {
    if (++*hundredths >= 100) {
      *hundredths = 0;
      ++*seconds;
    }
  } else if (*hundredths == 0) {
    *hundredths = 99;
    --*seconds;
  } else {
    --*hundredths;
  }
}

CString PlayRateText(LONG requestRateTenths) {
  CString text;
  const double perSecond = requestRateTenths / 10.0;
  if (perSecond >= 1.0) {
    text.Format("%d", static_cast<int>(std::ceil(perSecond)));
  } else {
    text.Format("%.1f", perSecond);
  }
  return text;
}

CString ReplaceAfterMarker(const CString& url, LPCSTR marker, LPCSTR tail) {
  const int at = url.Find(marker);
  CString out;
  if (at >= 0) {
    out = url.Left(at + static_cast<int>(std::strlen(marker)));
  } else {
    out = url;
    out.Append(QuerySeparator(url));
    out.Append(marker);
  }
  out.Append(tail);
  return out;
}

BOOL AppendLimitedParameter(const CString& url, const CString& parameter, int limit, LPCSTR what, CString* out) {
  CString built = url;
  built.Append(QuerySeparator(url));
  built.Append(parameter);
  if (url.GetLength() > limit || built.GetLength() > limit) {
    ReportTooLong(what, built.GetLength(), limit);
    return FALSE;
  }
  *out = built;
  return TRUE;
}
