// The devices' factory account, the one place the module knows it: receivers start with these
// values until the host sets its own. The password is never written to any output.
#pragma once

#include <windows.h>

struct DeviceAccountDefaults {
  LPCSTR recorderUser;
  LPCSTR cameraUser;
  LPCSTR password;
};

// The account as the settings give it now: LUMORA_DEVICE_RECORDER_USER,
// LUMORA_DEVICE_CAMERA_USER and LUMORA_DEVICE_PASSWORD, each defaulting to the devices' own
// factory value (also when set empty). The texts point into the environment or are literals.
DeviceAccountDefaults ReadDeviceAccount();
// The account the module uses: the first reading, kept for the process's lifetime.
const DeviceAccountDefaults& DefaultDeviceAccount();
