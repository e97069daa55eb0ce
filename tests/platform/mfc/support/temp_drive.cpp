#include "temp_drive.h"

#include <drivepath.h>

#include <cstdlib>
#include <filesystem>

void TempDrive::SetUp() {
  char pattern[] = "/tmp/mfc_drive_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  root_ = pattern;
  std::filesystem::create_directories(root_ + "/C");
  lumora::platform::SetDriveRootForTesting(root_);
}

void TempDrive::TearDown() {
  lumora::platform::SetDriveRootForTesting("");
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string TempDrive::HostPath(const std::string& relative) const { return root_ + "/C/" + relative; }
