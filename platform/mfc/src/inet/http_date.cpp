#include "http_date.h"

#include <curl/curl.h>

#include <ctime>

namespace lumora::platform::inet {

bool ParseHttpDate(const std::string& text, SYSTEMTIME& out) {
  // libcurl's date parser reads all three forms.
  time_t seconds = curl_getdate(text.c_str(), nullptr);
  if (seconds == -1) return false;
  tm parts{};
  if (gmtime_r(&seconds, &parts) == nullptr) return false;
  out.wYear = static_cast<WORD>(parts.tm_year + 1900);
  out.wMonth = static_cast<WORD>(parts.tm_mon + 1);
  out.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
  out.wDay = static_cast<WORD>(parts.tm_mday);
  out.wHour = static_cast<WORD>(parts.tm_hour);
  out.wMinute = static_cast<WORD>(parts.tm_min);
  out.wSecond = static_cast<WORD>(parts.tm_sec);
  out.wMilliseconds = 0;
  return true;
}

}  // namespace lumora::platform::inet
