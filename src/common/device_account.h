// The devices' factory account, the one place the module knows it: receivers start with these
// values until the host sets its own. The password is never written to any output.
#pragma once

#include <windows.h>

struct DeviceAccountDefaults {
  LPCSTR recorderUser;
  LPCSTR cameraUser;
  LPCSTR password;
};

const DeviceAccountDefaults& DefaultDeviceAccount();
