// A fresh registry hive for one test, in a temporary folder that is removed afterwards.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <string>

#include "scoped_temp_folder.h"

namespace lumora::test {

class ScopedRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  TempFolder folder_{"lumora-com-"};
};

// Reads the default (or named) string value of HKEY_CLASSES_ROOT\<path>; empty when absent.
std::string ReadClassesRootString(const std::string& path, const char* name = nullptr);
bool ClassesRootKeyExists(const std::string& path);
std::string GuidText(REFGUID guid);

}  // namespace lumora::test
