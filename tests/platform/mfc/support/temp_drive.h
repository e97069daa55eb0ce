// A fresh drive root for a test: "C:\..." paths land in a temporary folder that is removed
// afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "scoped_temp_folder.h"

class TempDrive : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The host path of a drive-C path's folder, e.g. HostPath("dir") = <root>/C/dir.
  std::string HostPath(const std::string& relative) const;

  lumora::test::TempFolder folder_{"mfc_drive_"};
  const std::string root_ = folder_.path();
};
