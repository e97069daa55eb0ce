#include "rtp/receiver/device_parameters.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A value as the receivers read it, into a 64-byte buffer (63 characters kept).
std::string ValueOf(const CSettingsMap& parameters, const char* name, size_t limit = 63) {
  const std::string* value = parameters.Find(name);
  if (value == nullptr) return std::string();
  return value->substr(0, limit);
}

}  // namespace

DeviceMulticast ParseMulticastParameters(const CSettingsMap& parameters) {
  DeviceMulticast found;
  BOOL octets = FALSE;
  static const char* const kOctets[] = {"iMultiAdd1", "iMultiAdd2", "iMultiAdd3", "iMultiAdd4"};
  for (int i = 0; i < 4; ++i) {
    const std::string value = ValueOf(parameters, kOctets[i]);
    if (value.find('-') != std::string::npos) break;
    found.address += value;
    if (i < 3) found.address += '.';
    octets = TRUE;
  }
  if (!octets) found.address = ValueOf(parameters, "iMultiAdd");
  found.port = std::atoi(ValueOf(parameters, "iMultiPort").c_str());
  found.multicasting = ValueOf(parameters, "sDelivery") == "multi";
  return found;
}

LiveCodecAnswer LiveCodecOf(const CSettingsMap& parameters, const std::string& deviceInfoUrl2, LONG* codec) {
  const size_t cam = deviceInfoUrl2.find("CAM=");
  if (cam == std::string::npos) return LiveCodecAnswer::kCannotTell;
  // The channel runs to the next "&", or to the end of a query that ends with it.
  const size_t end = deviceInfoUrl2.find('&', cam + 4);
  const std::string number = deviceInfoUrl2.substr(cam + 4, end == std::string::npos ? std::string::npos : end - cam - 4);
  if (number.empty()) return LiveCodecAnswer::kCannotTell;
  const int channel = std::atoi(number.c_str());
  char name[32];
  std::snprintf(name, sizeof name, "LIVE_COMP_%02dCH", channel);
  const std::string value = ValueOf(parameters, name, 127);
  if (value.rfind("JPEG", 0) == 0) {
    *codec = 0;
    return LiveCodecAnswer::kKnown;
  }
  if (value.rfind("MPEG", 0) == 0) {
    *codec = 1;
    return LiveCodecAnswer::kKnown;
  }
  if (value.rfind("H264", 0) != 0) return LiveCodecAnswer::kCannotTell;
  const std::string model = ValueOf(parameters, "MODEL", 127);
  if (model.find("QM") != std::string::npos) {
    *codec = 2;
    return LiveCodecAnswer::kKnown;
  }
  if (model.find("KO") != std::string::npos || model.find("PX") != std::string::npos) {
    *codec = 3;
    return LiveCodecAnswer::kKnown;
  }
  return LiveCodecAnswer::kCannotTell;
}
