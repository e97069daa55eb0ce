#include "qmx/http_receiver/qmx_play_time.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr size_t kLongestText = 23;

// The field that starts at *at up to `delimiter` (or, for the last field, the end), read as
// atoi reads it; *at moves past the delimiter. FALSE when the delimiter (or, for the last
// field, the field itself) is missing.
BOOL NextField(const char** at, char delimiter, BOOL last, int* value) {
  const char* start = *at;
  const char* end = std::strchr(start, delimiter);
  if (end == nullptr) {
    if (!last || *start == '\0') return FALSE;
    end = start + std::strlen(start);
  }
  if (end == start) return FALSE;  // an empty field, as a tokenizer would skip it
  *value = std::atoi(start);  // stops at the delimiter, which is no digit
  *at = *end == '\0' ? end : end + 1;
  return TRUE;
}

}  // namespace

int ParseQmxPlayTime(const char* text, DWORD* seconds, DWORD* fraction) {
  *seconds = 0;
  *fraction = 0;
  if (text == nullptr) return -1;
  const size_t length = strnlen(text, kLongestText + 1);
  if (length == 0 || length > kLongestText) return -1;
  char copy[kLongestText + 1] = {};
  std::memcpy(copy, text, length);
  const char* at = copy;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!NextField(&at, '/', FALSE, &year) || !NextField(&at, '/', FALSE, &month) || !NextField(&at, ' ', FALSE, &day) ||
      !NextField(&at, ':', FALSE, &hour) || !NextField(&at, ':', FALSE, &minute) ||
      !NextField(&at, ':', TRUE, &second)) {
    return -1;
  }
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  const time_t asUtc = timegm(&fields);
  if (asUtc < 0 || asUtc > static_cast<time_t>(0xFFFFFFFFu)) return -1;
  *seconds = static_cast<DWORD>(asUtc);
  *fraction = static_cast<DWORD>(std::atoi(at));
  return 0;
}
