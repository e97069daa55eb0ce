#include "common/device_account.h"

const DeviceAccountDefaults& DefaultDeviceAccount() {
  static const DeviceAccountDefaults account = {"ADMIN", "admin", "80706"};
  return account;
}
