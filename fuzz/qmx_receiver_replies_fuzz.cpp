// The QMX receiver's readers of the recorder's text replies, on any bytes as a reply of at
// most 65,535 bytes arrives (terminated after what was read): the login page and credential
// reply (UID and key), the information lines (read by the reply's text length, and by a
// length the host gives), the play status and the model reply.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "qmx/http_receiver/qmx_replies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t length = size < 65535 ? size : 65535;
  std::vector<char> reply(length + 1, '\0');
  if (length != 0) std::memcpy(reply.data(), data, length);
  const QmxLoginReply login = ReadQmxLoginReply(reply.data());
  if (login.hasKey && login.key.GetLength() > 255) __builtin_trap();
  CSettingsMap map;
  ReadQmxInformation(reply.data(), std::strlen(reply.data()), &map);
  // LoadQmxInfo's form: the bytes as the host hands them, NULs and all, bounded by the length.
  std::vector<char> exact(data, data + length);
  ReadQmxInformation(exact.data(), exact.size(), &map);
  for (size_t i = 0; i < map.Size() && i < 1; ++i) (void)map.Find("MODEL");
  const QmxPlayStatusReply status = ReadQmxPlayStatus(reply.data());
  (void)status;
  (void)QmxModelTakesNarrowScreen(reply.data());
  return 0;
}
