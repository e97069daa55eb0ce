#include "rtp/rtsp/rtsp_setting_texts.h"

#include <algorithm>
#include <cstdio>

std::string ServerAddressWithoutPort(const std::string& address) {
  const size_t bracket = address.find(']');
  if (bracket != std::string::npos) {
    const size_t colon = address.find(':', bracket);
    return colon == std::string::npos ? address : address.substr(0, colon);
  }
  if (std::count(address.begin(), address.end(), ':') != 1) return address;
  return address.substr(0, address.find(':'));
}

std::string PathWithoutTrailingSlash(const std::string& path) {
  return !path.empty() && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
}

std::string RtspModeParameterName(long codec, long stream) {
  const char* base = codec == 1 ? "sRtspMode_mpeg" : codec == 2 ? "sRtspMode_h264" : nullptr;
  if (base == nullptr || stream < 1 || stream > 4) return std::string();
  if (stream == 1) return base;
  char name[32];
  std::snprintf(name, sizeof name, "%s_%d", base, static_cast<int>(stream));
  return name;
}
