#include "http_date.h"

#include <curl/curl.h>

#include <ctime>

#include "tm_system_time.h"

namespace lumora::platform::inet {

bool ParseHttpDate(const std::string& text, SYSTEMTIME& out) {
  // libcurl's date parser reads all three forms.
  time_t seconds = curl_getdate(text.c_str(), nullptr);
  if (seconds == -1) return false;
  tm parts{};
  if (gmtime_r(&seconds, &parts) == nullptr) return false;
  out = SystemTimeFromTm(parts);
  return true;
}

}  // namespace lumora::platform::inet
