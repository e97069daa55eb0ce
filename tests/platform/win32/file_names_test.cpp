/*
 * Tests the calls that work on names instead of open handles: attributes, delete, folders, move,
 * copy, wildcard search, full paths and the temporary path. Most tests prepare files through host
 * paths, act through drive paths and then look at the host side again. Failures are checked by
 * their exact last error, read immediately after the failing call, because callers tell a missing
 * file from a missing folder that way.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "support/scoped_env.h"
#include "support/temp_folder.h"

using lumora::platform::SetDriveRootForTesting;
using lumora::test::FileExists;
using lumora::test::IsFolder;
using lumora::test::ReadWholeFile;
using lumora::test::ScopedEnv;
using lumora::test::TempFolder;
using lumora::test::WriteWholeFile;

namespace {

class FileNamesTest : public ::testing::Test {
 protected:
  // Makes the root and then its C folder, in that order, since mkdir creates one level. The tests
  // write files there by host path, which does not go through the drive mapping.
  void SetUp() override {
    SetDriveRootForTesting(folder_.Child("drives"));
    mkdir(folder_.Child("drives").c_str(), 0777);
    mkdir(OnDrive("").c_str(), 0777);
  }
  void TearDown() override { SetDriveRootForTesting(""); }
  std::string OnDrive(const std::string& below_c) const { return folder_.Child("drives") + "/C/" + below_c; }

  TempFolder folder_;
};

TEST_F(FileNamesTest, AttributesTellFilesFoldersAndMissingNames) {
  WriteWholeFile(OnDrive("file.txt"), "x");
  mkdir(OnDrive("folder").c_str(), 0777);
  EXPECT_EQ(GetFileAttributesA("C:\\file.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  // Masked, because a folder may carry other attribute bits, whereas the plain file above must be
  // exactly FILE_ATTRIBUTE_NORMAL.
  EXPECT_EQ(GetFileAttributesA("C:\\folder") & FILE_ATTRIBUTE_DIRECTORY, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetFileAttributesA("C:\\missing.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesA("C:\\no\\such\\file.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // A host path names the same file and must give the same answer as its drive path.
  EXPECT_EQ(GetFileAttributesA(OnDrive("file.txt").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
}

TEST_F(FileNamesTest, DeleteFileRemovesFilesOnly) {
  WriteWholeFile(OnDrive("gone.txt"), "x");
  ASSERT_TRUE(DeleteFileA("C:\\gone.txt"));
  EXPECT_FALSE(FileExists(OnDrive("gone.txt")));
  EXPECT_FALSE(DeleteFileA("C:\\gone.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  mkdir(OnDrive("folder").c_str(), 0777);
  // An existing folder is refused with ERROR_ACCESS_DENIED, which keeps it distinct from a missing
  // name.
  EXPECT_FALSE(DeleteFileA("C:\\folder"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(FileNamesTest, CreateAndRemoveDirectory) {
  ASSERT_TRUE(CreateDirectoryA("C:\\RawData", nullptr));
  ASSERT_TRUE(CreateDirectoryA("C:\\RawData\\READ", nullptr));
  EXPECT_TRUE(IsFolder(OnDrive("RawData/READ")));
  EXPECT_FALSE(CreateDirectoryA("C:\\RawData", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Just one level is created per call, so the missing parent is an error. Removal is equally
  // strict: RawData can go only after READ inside it has gone.
  EXPECT_FALSE(CreateDirectoryA("C:\\a\\b", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(RemoveDirectoryA("C:\\RawData"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_TRUE(RemoveDirectoryA("C:\\RawData\\READ"));
  EXPECT_TRUE(RemoveDirectoryA("C:\\RawData"));
  EXPECT_FALSE(IsFolder(OnDrive("RawData")));
}

TEST_F(FileNamesTest, MoveRefusesToReplaceUnlessAsked) {
  WriteWholeFile(OnDrive("a.txt"), "a");
  WriteWholeFile(OnDrive("b.txt"), "b");
  EXPECT_FALSE(MoveFileA("C:\\a.txt", "C:\\b.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // The same move as the refused one, now allowed. It also shows that the refusal left a.txt in
  // place.
  ASSERT_TRUE(MoveFileExA("C:\\a.txt", "C:\\b.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ReadWholeFile(OnDrive("b.txt")), "a");
  ASSERT_TRUE(MoveFileA("C:\\b.txt", "C:\\c.txt"));
  EXPECT_FALSE(FileExists(OnDrive("b.txt")));
  EXPECT_FALSE(MoveFileA("C:\\b.txt", "C:\\d.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileNamesTest, CopyHonoursFailIfExists) {
  WriteWholeFile(OnDrive("from.txt"), "contents");
  WriteWholeFile(OnDrive("to.txt"), "old");
  EXPECT_FALSE(CopyFileA("C:\\from.txt", "C:\\to.txt", TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  // The refused copy must not have truncated the destination.
  EXPECT_EQ(ReadWholeFile(OnDrive("to.txt")), "old");
  ASSERT_TRUE(CopyFileA("C:\\from.txt", "C:\\to.txt", FALSE));
  EXPECT_EQ(ReadWholeFile(OnDrive("to.txt")), "contents");
  // SetUp makes no D folder, so the copy has to create the drive folder for its destination.
  ASSERT_TRUE(CopyFileA("C:\\from.txt", "D:\\other-drive.txt", TRUE));
  EXPECT_EQ(ReadWholeFile(folder_.Child("drives") + "/D/other-drive.txt"), "contents");
  EXPECT_FALSE(CopyFileA("C:\\missing.txt", "C:\\x.txt", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// Returns the names in the order the search yields them. When the search cannot start, error holds
// the reason and the list is empty; otherwise it holds the code that ended the enumeration,
// ERROR_NO_MORE_FILES after a normal finish.
std::vector<std::string> FindAll(const char* pattern, DWORD& error) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(pattern, &data);
  error = GetLastError();
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(data.cFileName);
  } while (FindNextFileA(search, &data));
  // Read before FindClose, which could replace the last error.
  error = GetLastError();
  EXPECT_TRUE(FindClose(search));
  return names;
}

TEST_F(FileNamesTest, FindMatchesWildcardsWithoutRegardToCase) {
  mkdir(OnDrive("find").c_str(), 0777);
  mkdir(OnDrive("find/sub").c_str(), 0777);
  WriteWholeFile(OnDrive("find/b.TXT"), "12345");
  WriteWholeFile(OnDrive("find/a.txt"), "");
  WriteWholeFile(OnDrive("find/c.log"), "");
  WriteWholeFile(OnDrive("find/[x].txt"), "");
  DWORD error = 0;
  // Results come in byte order, where '[' sorts before the lower-case letters. The brackets in
  // [x].txt are ordinary characters, and .txt also matches .TXT while the name is returned with
  // its stored case.
  EXPECT_EQ(FindAll("C:\\find\\*.txt", error), (std::vector<std::string>{"[x].txt", "a.txt", "b.TXT"}));
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_EQ(FindAll("C:\\find\\?.log", error), (std::vector<std::string>{"c.log"}));
  // As on Windows, *.* also matches names without a dot, so sub is listed, together with the two
  // dot entries.
  EXPECT_EQ(FindAll("C:\\find\\*.*", error),
            (std::vector<std::string>{".", "..", "[x].txt", "a.txt", "b.TXT", "c.log", "sub"}));
  EXPECT_EQ(FindAll("C:\\find\\B.txt", error), (std::vector<std::string>{"b.TXT"}));
  // No match in an existing folder and a folder that does not exist give different errors.
  EXPECT_TRUE(FindAll("C:\\find\\*.none", error).empty());
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(FindAll("C:\\nowhere\\*", error).empty());
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA("C:\\find\\b*", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  FindClose(search);
  search = FindFirstFileA("C:\\find\\su*", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  FindClose(search);
  // Closing the same search twice must be reported as an invalid handle.
  EXPECT_FALSE(FindClose(search));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

struct FullPathCase {
  const char* name;
  const char* full;
  const char* file_part;  // nullptr: none
};

TEST_F(FileNamesTest, FullPathFoldsDotsLexically) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  const std::string here = cwd;
  // At the root directory the prefix is dropped, as \"/\" + \"/rel\" would give a doubled slash.
  const std::string relative = (here == "/" ? "" : here) + "/rel/file.txt";
  // None of these names has to exist, because the folding works on text alone. Surplus \"..\"
  // stops at C:\\, which ends in a separator and so has no file part.
  const FullPathCase cases[] = {
      {"C:\\a\\..\\b.txt", "C:\\b.txt", "b.txt"},
      {"c:/x/./y\\z.dat", "C:\\x\\y\\z.dat", "z.dat"},
      {"C:\\..\\..", "C:\\", nullptr},
      {"/usr/./lib/../bin/tool", "/usr/bin/tool", "tool"},
      {"rel/./file.txt", relative.c_str(), "file.txt"},
  };
  for (const FullPathCase& c : cases) {
    char buffer[MAX_PATH];
    LPSTR file_part = nullptr;
    const DWORD length = GetFullPathNameA(c.name, sizeof buffer, buffer, &file_part);
    EXPECT_EQ(std::string(buffer), c.full) << c.name;
    // On success the length leaves out the terminator.
    EXPECT_EQ(length, std::strlen(c.full)) << c.name;
    EXPECT_EQ(file_part ? std::string(file_part) : std::string("(none)"), c.file_part ? c.file_part : "(none)")
        << c.name;
  }
  char tiny[4];
  // Too small a buffer returns the size needed including the terminator: 10 characters + 1 = 11,
  // against 10 on success. A result larger than the buffer is therefore the sign to retry.
  EXPECT_EQ(GetFullPathNameA("C:\\a\\b.txt", sizeof tiny, tiny, nullptr), std::strlen("C:\\a\\b.txt") + 1);
}

TEST_F(FileNamesTest, TempPathEndsWithASeparator) {
  // Given without a trailing slash, so the ninth character of the result is the separator added by
  // the call.
  ScopedEnv tmpdir("TMPDIR", "/var/tmp");
  char buffer[MAX_PATH];
  EXPECT_EQ(GetTempPathA(sizeof buffer, buffer), 9u);
  EXPECT_STREQ(buffer, "/var/tmp/");
  char tiny[3];
  EXPECT_EQ(GetTempPathA(sizeof tiny, tiny), 10u);  // the size needed, terminator included
}

}  // namespace
