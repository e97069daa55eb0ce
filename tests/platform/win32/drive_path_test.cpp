/*
 * Covers the translation of drive-letter paths into folders below a host directory, and the file
 * functions that apply it. MapDrivePath is checked as pure text first, then fopen_mapped, fopen_s,
 * _access and _unlink are checked by their effect on disk. The fixture points the process-wide
 * drive root into its own temporary folder, and that root does not exist at the start of a test,
 * so tests can see exactly which folders an open creates.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "support/scoped_env.h"
#include "support/temp_folder.h"

using lumora::platform::DriveRoot;
using lumora::platform::SetDriveRootForTesting;
using lumora::test::FileExists;
using lumora::test::IsFolder;
using lumora::test::ReadWholeFile;
using lumora::test::ScopedEnv;
using lumora::test::TempFolder;

namespace {

class DrivePathTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDriveRootForTesting(folder_.Child("drives")); }
  void TearDown() override { SetDriveRootForTesting(""); }
  std::string Root() const { return folder_.Child("drives"); }

  TempFolder folder_;
};

struct MappingCase {
  const char* path;
  const char* expected_below_root;  // nullptr: the path is used as it is
};

TEST_F(DrivePathTest, MapsDriveLettersAndLeavesOtherPathsAlone) {
  // The letter is upper-cased, repeated separators collapse, and dots are folded: in
  // C:\\dir\\.\\sub\\..\\file.txt the \"..\" removes sub. Surplus \"..\" stops at the drive
  // folder, so a path cannot climb out of it. Without a letter and colon in front, even
  // backslashes stay as they are.
  const MappingCase cases[] = {
      {"C:\\AVSync_log.txt", "/C/AVSync_log.txt"},
      {"D:\\RawData\\READ\\RawData.dat", "/D/RawData/READ/RawData.dat"},
      {"c:\\lower\\case.txt", "/C/lower/case.txt"},
      {"C:/forward/slashes.txt", "/C/forward/slashes.txt"},
      {"C:\\\\doubled\\\\separators", "/C/doubled/separators"},
      {"C:\\dir\\.\\sub\\..\\file.txt", "/C/dir/file.txt"},
      {"C:\\..\\..\\escape.txt", "/C/escape.txt"},
      {"C:\\", "/C"},
      {"C:", "/C"},
      {"z:relative.txt", "/Z/relative.txt"},
      {"/tmp/host.log", nullptr},
      {"relative/file.txt", nullptr},
      {"relative\\with\\backslashes.txt", nullptr},
      {"\\\\server\\share\\file.txt", nullptr},
      {"1:\\not-a-drive", nullptr},
      {"", nullptr},
  };
  for (const MappingCase& c : cases) {
    const std::string expected = c.expected_below_root ? Root() + c.expected_below_root : std::string(c.path);
    EXPECT_EQ(MapDrivePath(c.path), expected) << c.path;
  }
  EXPECT_EQ(MapDrivePath(nullptr), "");
}

// The sources are tried in order: LUMORA_DRIVE_ROOT, then XDG_DATA_HOME, then HOME. Each earlier
// one must be out of the way before the next can be observed, so no_root stays in scope for both
// fallbacks. A trailing slash on the setting is dropped.
TEST_F(DrivePathTest, RootComesFromTheSettingWithoutTheTestOverride) {
  SetDriveRootForTesting("");
  {
    ScopedEnv root("LUMORA_DRIVE_ROOT", "/srv/drives/");
    EXPECT_EQ(DriveRoot(), "/srv/drives");
    EXPECT_EQ(MapDrivePath("E:\\x"), "/srv/drives/E/x");
  }
  ScopedEnv no_root("LUMORA_DRIVE_ROOT", nullptr);
  {
    ScopedEnv data_home("XDG_DATA_HOME", "/data/home");
    EXPECT_EQ(DriveRoot(), "/data/home/lumora/drives");
  }
  ScopedEnv no_data_home("XDG_DATA_HOME", nullptr);
  ScopedEnv home("HOME", "/home/someone");
  EXPECT_EQ(DriveRoot(), "/home/someone/.local/share/lumora/drives");
}

TEST_F(DrivePathTest, MappedOpenCreatesTheDriveFolderForWriting) {
  ASSERT_FALSE(FileExists(Root()));
  FILE* file = fopen_mapped("C:\\MP4TimingControl_conf.txt", "wt");
  ASSERT_NE(file, nullptr);
  std::fputs("LogName=x\n", file);
  std::fclose(file);
  EXPECT_EQ(ReadWholeFile(Root() + "/C/MP4TimingControl_conf.txt"), "LogName=x\n");

  // The lower-case letter must reach the file written through C: above, or the appended text would
  // land elsewhere.
  FILE* appended = fopen_mapped("c:\\MP4TimingControl_conf.txt", "at");
  ASSERT_NE(appended, nullptr);
  std::fputs("more\n", appended);
  std::fclose(appended);
  EXPECT_EQ(ReadWholeFile(Root() + "/C/MP4TimingControl_conf.txt"), "LogName=x\nmore\n");
}

// An open for writing makes the drive folder but no folder below it. /D therefore exists
// afterwards even though the open failed for want of RawData.
TEST_F(DrivePathTest, MappedOpenDoesNotCreateOtherFolders) {
  // Cleared so that ENOENT below is known to come from this call.
  errno = 0;
  EXPECT_EQ(fopen_mapped("D:\\RawData\\READ\\RawData.dat", "wb"), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(IsFolder(Root() + "/D"));
  EXPECT_FALSE(FileExists(Root() + "/D/RawData"));
}

// A failed read must leave no trace, not even the root folder.
TEST_F(DrivePathTest, MappedOpenForReadingCreatesNothing) {
  EXPECT_EQ(fopen_mapped("C:\\AVSync_log.txt", "r"), nullptr);
  EXPECT_FALSE(FileExists(Root()));
}

TEST_F(DrivePathTest, MappedOpenUsesHostPathsAsTheyAre) {
  const std::string host_path = folder_.Child("host.log");
  FILE* file = fopen_mapped(host_path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("host", file);
  std::fclose(file);
  EXPECT_EQ(ReadWholeFile(host_path), "host");
  EXPECT_FALSE(FileExists(Root()));
}

// Each call names the same drive path, so the sequence works only if all of them map it alike:
// create, probe, delete, probe again.
TEST_F(DrivePathTest, CrtFileFunctionsTakeDrivePaths) {
  FILE* file = nullptr;
  ASSERT_EQ(fopen_s(&file, "C:\\AVSync_log.txt", "a"), 0);
  std::fclose(file);
  EXPECT_EQ(_access("C:\\AVSync_log.txt", 0), 0);
  // Mode 6 asks for reading and writing together.
  EXPECT_EQ(_access("C:\\AVSync_log.txt", 6), 0);
  EXPECT_EQ(_access("C:\\AVSync_log.txt", 1), -1);  // not a Microsoft mode
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(_unlink("C:\\AVSync_log.txt"), 0);
  EXPECT_EQ(_access("C:\\AVSync_log.txt", 0), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(fopen_s(&file, "C:\\AVSync_log.txt", "r"), ENOENT);
  // The variable still held the closed stream, so null here shows that a failing fopen_s
  // overwrites it.
  EXPECT_EQ(file, nullptr);
}

}  // namespace
