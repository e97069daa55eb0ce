#include "common/device_account.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

// The factory account is an operator setting: each value can be replaced, an empty one keeps
// the factory value. (Read once per process; ctest runs every test in a process of its own.)
TEST(DeviceAccount, SettingsReplaceTheFactoryAccount) {
  setenv("LUMORA_DEVICE_PASSWORD", "site-secret", 1);
  setenv("LUMORA_DEVICE_CAMERA_USER", "", 1);
  unsetenv("LUMORA_DEVICE_RECORDER_USER");
  const DeviceAccountDefaults& account = DefaultDeviceAccount();
  EXPECT_STREQ(account.password, "site-secret");
  EXPECT_STREQ(account.cameraUser, "admin");
  EXPECT_STREQ(account.recorderUser, "ADMIN");
  unsetenv("LUMORA_DEVICE_PASSWORD");
  unsetenv("LUMORA_DEVICE_CAMERA_USER");
}
