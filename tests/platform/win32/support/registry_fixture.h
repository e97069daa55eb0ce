// Points the registry at a hive in a fresh temporary folder for the length of a test.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace lumora::test {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { lumora::platform::SetRegistryPathForTesting(HivePath()); }
  void TearDown() override { lumora::platform::SetRegistryPathForTesting(""); }
  std::string HivePath() const { return folder_.Child("registry.hive"); }

  TempFolder folder_;
};

}  // namespace lumora::test
