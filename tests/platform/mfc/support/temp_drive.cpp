/*
 * Redirects drive paths to the fixture's temporary folder before each test and resets the root
 * afterwards.
 */
#include "temp_drive.h"

#include <drivepath.h>

#include <filesystem>

void TempDrive::SetUp() {
  // The folder for drive C must exist before a test creates files in it.
  std::filesystem::create_directories(root_ + "/C");
  lumora::platform::SetDriveRootForTesting(root_);
}

void TempDrive::TearDown() { lumora::platform::SetDriveRootForTesting(""); }

std::string TempDrive::HostPath(const std::string& relative) const { return root_ + "/C/" + relative; }
