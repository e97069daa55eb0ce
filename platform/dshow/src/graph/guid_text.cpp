#include "graph/guid_text.h"

#include <cstdio>

namespace lumora::dshow {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads `digits` hex digits at `at`; false on any other character.
bool ReadHex(const std::string& text, size_t at, int digits, uint64_t& value) {
  value = 0;
  for (int i = 0; i < digits; ++i) {
    const int v = HexValue(text[at + i]);
    if (v < 0) return false;
    value = (value << 4) | static_cast<uint64_t>(v);
  }
  return true;
}

}  // namespace

std::string GuidToString(const GUID& g) {
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2],
                g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

bool GuidFromString(const std::string& text, GUID& guid) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: 38 characters, dashes at fixed places.
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  if (text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-') return false;
  GUID g{};
  uint64_t v = 0;
  bool ok = ReadHex(text, 1, 8, v);
  g.Data1 = static_cast<uint32_t>(v);
  ok = ok && ReadHex(text, 10, 4, v);
  g.Data2 = static_cast<uint16_t>(v);
  ok = ok && ReadHex(text, 15, 4, v);
  g.Data3 = static_cast<uint16_t>(v);
  static constexpr size_t kByteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; ok && i < 8; ++i) {
    ok = ReadHex(text, kByteAt[i], 2, v);
    g.Data4[i] = static_cast<uint8_t>(v);
  }
  if (ok) guid = g;
  return ok;
}

}  // namespace lumora::dshow
