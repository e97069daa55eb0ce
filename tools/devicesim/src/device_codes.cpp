/*
 * Turns login text, credentials and play times into the forms used between a device and its
 * client. The functions share no state and work on their arguments alone.
 */
#include "device_codes.h"

#include <cctype>
#include <cstdio>

#include "devicesim/device_simulator.h"

namespace devicesim {

std::string ScrambleForDevice(const std::string& input, const std::string& key) {
  // 32 bytes, each chained to the one before and mixed with every key character, written as
  // lowercase hex: the form the recorders' login page script produces from the typed values.
  std::string out;
  uint8_t previous = 0;
  for (size_t i = 0; i < 32; ++i) {
    // Input shorter than 32 bytes is filled up with zeros and the part beyond is ignored, so the
    // result always has 64 hex digits.
    uint8_t b = i < input.size() ? static_cast<uint8_t>(input[i]) : 0;
    if (i > 0) b ^= previous;
    // Wraps modulo 256: b = 1 and k = 3 give 2 - 3 = -1, stored as 255.
    for (unsigned char k : key) b = static_cast<uint8_t>((b ^ k) - k);
    previous = b;
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", b);
    out += hex;
  }
  return out;
}

std::string Base64(const std::string& bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest == 1) {
    // The single byte 'M' (77) gives 77 >> 2 = 19, 'T', and (77 & 3) << 4 = 16, 'Q', hence "TQ==".
    const uint32_t v = uint8_t(bytes[i]) << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    const uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

bool ParseTimeF(const std::string& text, uint32_t* seconds, uint16_t* hundredths) {
  if (text.size() != 14) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  auto field = [&](int at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  std::tm tm{};
  // tm_year counts from 1900, so "24" becomes 124, which is 2024; tm_mon counts from 0, hence the
  // 1 taken off below.
  tm.tm_year = 100 + field(0);
  tm.tm_mon = field(2) - 1;
  tm.tm_mday = field(4);
  tm.tm_hour = field(6);
  tm.tm_min = field(8);
  tm.tm_sec = field(10);
  *seconds = static_cast<uint32_t>(timegm(&tm));
  *hundredths = static_cast<uint16_t>(field(12));
  return true;
}

}  // namespace devicesim
