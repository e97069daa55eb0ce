#include "common/device_account.h"

#include <cstdlib>

namespace {

// An operator setting overrides the factory value; an empty one keeps it.
LPCSTR Setting(const char* name, LPCSTR factory) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : factory;
}

}  // namespace

DeviceAccountDefaults ReadDeviceAccount() {
  return {Setting("LUMORA_DEVICE_RECORDER_USER", "ADMIN"), Setting("LUMORA_DEVICE_CAMERA_USER", "admin"),
          Setting("LUMORA_DEVICE_PASSWORD", "80706")};
}

const DeviceAccountDefaults& DefaultDeviceAccount() {
  static const DeviceAccountDefaults account = ReadDeviceAccount();
  return account;
}
