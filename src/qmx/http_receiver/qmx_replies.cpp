#include "qmx/http_receiver/qmx_replies.h"

#include <cstring>

#include "common/decimal_number.h"
#include "common/login_answer.h"

namespace {

constexpr int kLongestKey = 255;

// The number after `marker`; FALSE without the marker (or a number beyond 32 bits).
BOOL ReadNumberAfter(LPCSTR reply, LPCSTR marker, LONG* value) {
  const char* at = std::strstr(reply, marker);
  return at != nullptr && ReadDecimalNumber(at + std::strlen(marker), value);
}

}  // namespace

QmxLoginReply ReadQmxLoginReply(LPCSTR reply) {
  QmxLoginReply read;
  if (reply == nullptr) return read;
  read.hasUid = FindSessionIdentifier(reply, &read.uid);
  BOOL closed = FALSE;
  CString key;
  if (FindLoginKey(reply, &key, &closed) && closed && key.GetLength() <= kLongestKey) {
    read.hasKey = TRUE;
    read.key = key;
  }
  return read;
}

void ReadQmxInformation(LPCSTR text, size_t length, CSettingsMap* map) {
  map->Clear();
  if (text != nullptr) map->Parse(text, length);
}

QmxPlayStatusReply ReadQmxPlayStatus(LPCSTR reply) {
  QmxPlayStatusReply read;
  if (reply == nullptr) return read;
  LONG mode = 0;
  if (ReadNumberAfter(reply, "PLAY_MODE=", &mode)) read.mode = mode;
  read.hasSpeed = ReadNumberAfter(reply, "PLAY_SPEED=", &read.speed);
  return read;
}

BOOL QmxModelTakesNarrowScreen(LPCSTR reply) {
  return reply != nullptr && std::strstr(reply, kQmxNarrowScreenModel) != nullptr;
}
