#include "common/device_account.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Sets (or, for nullptr, removes) the three settings for one case and restores none: each
// case states all three.
void SetAccountSettings(const char* recorder, const char* camera, const char* password) {
  const std::pair<const char*, const char*> settings[] = {
      {"LUMORA_DEVICE_RECORDER_USER", recorder}, {"LUMORA_DEVICE_CAMERA_USER", camera},
      {"LUMORA_DEVICE_PASSWORD", password}};
  for (const auto& [name, value] : settings) {
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  }
}

}  // namespace

// The factory account is an operator setting: each value can be replaced, an empty or absent
// one keeps the factory value.
TEST(DeviceAccount, SettingsReplaceTheFactoryAccount) {
  struct Case {
    const char* recorder;
    const char* camera;
    const char* password;
    const char* wantRecorder;
    const char* wantCamera;
    const char* wantPassword;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "ADMIN", "admin", "80706"},
      {nullptr, "", "site-secret", "ADMIN", "admin", "site-secret"},
      {"operator", "viewer", "", "operator", "viewer", "80706"},
  };
  for (const Case& c : cases) {
    SetAccountSettings(c.recorder, c.camera, c.password);
    const DeviceAccountDefaults account = ReadDeviceAccount();
    EXPECT_EQ(std::string(account.recorderUser), c.wantRecorder);
    EXPECT_EQ(std::string(account.cameraUser), c.wantCamera);
    EXPECT_EQ(std::string(account.password), c.wantPassword);
  }
  SetAccountSettings(nullptr, nullptr, nullptr);
}
