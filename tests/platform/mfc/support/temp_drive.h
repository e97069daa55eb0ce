// A fresh drive root for a test: "C:\..." paths land in a temporary folder that is removed
// afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

class TempDrive : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The host path of a drive-C path's folder, e.g. HostPath("dir") = <root>/C/dir.
  std::string HostPath(const std::string& relative) const;

  std::string root_;
};
