/*
 * Tests file handles from CreateFileA to CloseHandle: reading, writing, seeking, sizes, truncation
 * and the error codes left for GetLastError. Files are opened by drive path but checked through
 * the host path below the temporary drive root, so a mistake in the handle layer cannot hide
 * itself. The last error is shared between calls and is meaningful right after the call in
 * question, so it is read before anything else can change it.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_folder.h"

using lumora::platform::SetDriveRootForTesting;
using lumora::test::FileExists;
using lumora::test::ReadWholeFile;
using lumora::test::TempFolder;
using lumora::test::WriteWholeFile;

namespace {

class FileHandleTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDriveRootForTesting(folder_.Child("drives")); }
  void TearDown() override { SetDriveRootForTesting(""); }
  std::string OnDrive(const char* below_c) const { return folder_.Child("drives") + "/C/" + below_c; }
  // mkdir makes one level at a time, so the root comes first. With the default argument the second
  // call makes the C folder itself, which a test needs before it can place a file there by host
  // path.
  void MakeDriveFolder(const char* below_c = "") const {
    mkdir(folder_.Child("drives").c_str(), 0777);
    mkdir(OnDrive(below_c).c_str(), 0777);
  }

  TempFolder folder_;
};

// Fixes sharing and attributes so that tests state just what they vary. Those that need other
// flags or sharing call CreateFileA themselves.
HANDLE Open(const char* path, DWORD access, DWORD disposition) {
  return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// End of file is a successful read of zero bytes. A failed read ends the loop as well, so a
// failure shows up as text that is too short. Appending by count keeps embedded zero bytes.
std::string ReadAll(HANDLE file) {
  std::string text;
  char chunk[7];  // odd size: several reads and a short one
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
  return text;
}

TEST_F(FileHandleTest, WritesSeeksAndReadsBack) {
  HANDLE file = Open("C:\\data.bin", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Since 7 and 256 share no factor, the pattern runs through all 256 byte values before it
  // repeats. Zero, carriage return and newline are among them, so any text-mode translation would
  // be noticed. Read back in sevens, it takes 142 full chunks and one of 6 bytes.
  std::string pattern;
  for (int i = 0; i < 1000; ++i) pattern += static_cast<char>(i * 7);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, pattern.data(), static_cast<DWORD>(pattern.size()), &written, nullptr));
  EXPECT_EQ(written, 1000u);

  LARGE_INTEGER position;
  position.QuadPart = 0;
  LARGE_INTEGER now;
  ASSERT_TRUE(SetFilePointerEx(file, position, &now, FILE_BEGIN));
  EXPECT_EQ(now.QuadPart, 0);
  EXPECT_EQ(ReadAll(file), pattern);

  // Ten bytes before the end of 1000 is 990. The read then asks for 100 bytes and succeeds with
  // the 10 that remain.
  position.QuadPart = -10;
  ASSERT_TRUE(SetFilePointerEx(file, position, &now, FILE_END));
  EXPECT_EQ(now.QuadPart, 990);
  char tail[100];
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(file, tail, sizeof tail, &got, nullptr));
  EXPECT_EQ(got, 10u);
  EXPECT_EQ(std::string(tail, got), pattern.substr(990));
  ASSERT_TRUE(ReadFile(file, tail, sizeof tail, &got, nullptr));  // at the end: TRUE, nothing
  EXPECT_EQ(got, 0u);

  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(file, &size));
  EXPECT_EQ(size.QuadPart, 1000);
  ASSERT_TRUE(FlushFileBuffers(file));
  ASSERT_TRUE(CloseHandle(file));
  EXPECT_EQ(ReadWholeFile(OnDrive("data.bin")), pattern);
}

enum class Prepare { kNothing, kFile, kFolder };

// The error is checked for successful opens too, because CREATE_ALWAYS and OPEN_ALWAYS report
// ERROR_ALREADY_EXISTS while still returning a valid handle.
struct OpenCase {
  const char* name;
  const char* path;
  Prepare prepare;  // of "C:\\target"
  DWORD access;
  DWORD disposition;
  bool succeeds;
  DWORD error;             // GetLastError after the call
  const char* contents;    // of the file afterwards, when it succeeded
};

TEST_F(FileHandleTest, OpenReportsWindowsErrorCodes) {
  const DWORD rw = GENERIC_READ | GENERIC_WRITE;
  // With kNothing not even the C folder exists, yet C:\\target must count as a missing file and
  // not a missing path, and creating it must succeed. A missing folder further down gives
  // ERROR_PATH_NOT_FOUND. Contents tell the dispositions apart: OPEN_ALWAYS keeps \"old\",
  // CREATE_ALWAYS empties the file.
  const OpenCase cases[] = {
      {"open missing", "C:\\target", Prepare::kNothing, GENERIC_READ, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, ""},
      {"open in missing folder", "C:\\none\\target", Prepare::kNothing, GENERIC_READ, OPEN_EXISTING, false,
       ERROR_PATH_NOT_FOUND, ""},
      {"create in missing folder", "C:\\none\\target", Prepare::kNothing, rw, CREATE_NEW, false,
       ERROR_PATH_NOT_FOUND, ""},
      {"open existing", "C:\\target", Prepare::kFile, GENERIC_READ, OPEN_EXISTING, true, ERROR_SUCCESS, "old"},
      {"create new over existing", "C:\\target", Prepare::kFile, rw, CREATE_NEW, false, ERROR_FILE_EXISTS, ""},
      {"create new", "C:\\target", Prepare::kNothing, rw, CREATE_NEW, true, ERROR_SUCCESS, ""},
      {"create always over existing", "C:\\target", Prepare::kFile, rw, CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS,
       ""},
      {"create always", "C:\\target", Prepare::kNothing, rw, CREATE_ALWAYS, true, ERROR_SUCCESS, ""},
      {"open always existing", "C:\\target", Prepare::kFile, rw, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old"},
      {"open always", "C:\\target", Prepare::kNothing, rw, OPEN_ALWAYS, true, ERROR_SUCCESS, ""},
      {"truncate existing", "C:\\target", Prepare::kFile, GENERIC_WRITE, TRUNCATE_EXISTING, true, ERROR_SUCCESS, ""},
      {"truncate missing", "C:\\target", Prepare::kNothing, GENERIC_WRITE, TRUNCATE_EXISTING, false,
       ERROR_FILE_NOT_FOUND, ""},
      {"truncate without write access", "C:\\target", Prepare::kFile, GENERIC_READ, TRUNCATE_EXISTING, false,
       ERROR_INVALID_PARAMETER, ""},
      {"open a folder", "C:\\target", Prepare::kFolder, GENERIC_READ, OPEN_EXISTING, false, ERROR_ACCESS_DENIED, ""},
      {"write a folder", "C:\\target", Prepare::kFolder, rw, OPEN_ALWAYS, false, ERROR_ACCESS_DENIED, ""},
      {"unknown disposition", "C:\\target", Prepare::kNothing, rw, 0, false, ERROR_INVALID_PARAMETER, ""},
      {"empty name", "", Prepare::kNothing, GENERIC_READ, OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND, ""},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new root for each row, replacing the one from SetUp, so that a file left by one case
    // cannot turn the next into an already-exists case.
    TempFolder drives;
    SetDriveRootForTesting(drives.path());
    const std::string target = drives.path() + "/C/target";
    if (c.prepare != Prepare::kNothing) mkdir((drives.path() + "/C").c_str(), 0777);
    if (c.prepare == Prepare::kFile) WriteWholeFile(target, "old");
    if (c.prepare == Prepare::kFolder) mkdir(target.c_str(), 0777);
    // A value that no row expects. Rows with ERROR_SUCCESS thereby prove that a successful open
    // resets the last error.
    SetLastError(12345);
    HANDLE file = Open(c.path, c.access, c.disposition);
    const DWORD error = GetLastError();
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.succeeds);
    EXPECT_EQ(error, c.error);
    if (file != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(file));
      // Reading target is enough because each row that succeeds opens C:\\target.
      EXPECT_EQ(ReadWholeFile(target), c.contents);
    }
  }
}

TEST_F(FileHandleTest, TransfersNeedTheMatchingAccess) {
  HANDLE writer = Open("C:\\access.txt", GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  char byte = 0;
  // Starts non-zero so that the check below shows a refused read setting the count to 0.
  DWORD count = 99;
  EXPECT_FALSE(ReadFile(writer, &byte, 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(count, 0u);
  ASSERT_TRUE(WriteFile(writer, "x", 1, &count, nullptr));
  CloseHandle(writer);

  HANDLE reader = Open("C:\\access.txt", GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteFile(reader, "y", 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Changing the length counts as writing, so a read-only handle is refused here too.
  EXPECT_FALSE(SetEndOfFile(reader));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // The handle does allow reading, so the refusal comes from the OVERLAPPED argument alone.
  OVERLAPPED overlapped{};
  EXPECT_FALSE(ReadFile(reader, &byte, 1, &count, &overlapped));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  CloseHandle(reader);

  // The variable keeps its old value after CloseHandle. That value must be recognised as no longer
  // open and reported as an invalid handle.
  EXPECT_FALSE(ReadFile(reader, &byte, 1, &count, nullptr));  // closed now
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(WriteFile(INVALID_HANDLE_VALUE, "z", 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(FileHandleTest, SparseFileAboveFourGigabytesSeeksAndReads) {
  // Chosen to need both halves of a 64-bit offset: the high part is 1 and the low part is 1 GiB +
  // 123 = 1073741947. Any step that drops the high part ends up at the wrong place.
  const LONGLONG far_offset = 5LL * 1024 * 1024 * 1024 + 123;
  HANDLE file = Open("C:\\sparse.dat", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER distance;
  distance.QuadPart = far_offset;
  // Seeking past the end is allowed and leaves a gap. Four bytes are written, so on a host file
  // system with sparse files the test needs little disk space.
  ASSERT_TRUE(SetFilePointerEx(file, distance, nullptr, FILE_BEGIN));
  DWORD count = 0;
  ASSERT_TRUE(WriteFile(file, "tail", 4, &count, nullptr));

  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(file, &size));
  EXPECT_EQ(size.QuadPart, far_offset + 4);
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  // GetFileSize returns the low half and stores the high half, so the two have to be joined before
  // comparing.
  EXPECT_EQ((static_cast<ULONGLONG>(high) << 32) | low, static_cast<ULONGLONG>(far_offset + 4));

  // The 32-bit form with a high part reaches past 4 GiB and reports the new position.
  LONG move_high = static_cast<LONG>(far_offset >> 32);
  const DWORD new_low = SetFilePointer(file, static_cast<LONG>(far_offset & 0xFFFFFFFF), &move_high, FILE_BEGIN);
  // A low half can legitimately equal INVALID_SET_FILE_POINTER, so the last error is what
  // separates success from failure when a high part is passed.
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(new_low, static_cast<DWORD>(far_offset & 0xFFFFFFFF));
  EXPECT_EQ(move_high, 1);
  char back[8] = {};
  // Asks for 8 bytes with 4 left, so count gives the length of the result.
  ASSERT_TRUE(ReadFile(file, back, sizeof back, &count, nullptr));
  EXPECT_EQ(std::string(back, count), "tail");

  // The hole reads as zeros.
  distance.QuadPart = 4LL * 1024 * 1024 * 1024 + 17;
  ASSERT_TRUE(SetFilePointerEx(file, distance, nullptr, FILE_BEGIN));
  char hole[16];
  // Filled with a non-zero byte so that the zeros compared below must have come from the read.
  std::memset(hole, 'x', sizeof hole);
  ASSERT_TRUE(ReadFile(file, hole, sizeof hole, &count, nullptr));
  EXPECT_EQ(count, sizeof hole);
  EXPECT_EQ(std::string(hole, sizeof hole), std::string(sizeof hole, '\0'));

  // Without a high part the result must fit in 32 bits; moving before the start fails.
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  // 7 is none of the three starting points FILE_BEGIN, FILE_CURRENT and FILE_END.
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, 7), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  LARGE_INTEGER where;
  // Moving by zero from the current position is how the position is queried. It should still be
  // where the 16-byte read of the hole ended.
  distance.QuadPart = 0;
  ASSERT_TRUE(SetFilePointerEx(file, distance, &where, FILE_CURRENT));
  EXPECT_EQ(where.QuadPart, 4LL * 1024 * 1024 * 1024 + 17 + 16);  // failed moves moved nothing
  CloseHandle(file);
}

TEST_F(FileHandleTest, SetEndOfFileCutsAndExtendsAtThePosition) {
  HANDLE file = Open("C:\\cut.txt", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD count = 0;
  ASSERT_TRUE(WriteFile(file, "0123456789", 10, &count, nullptr));
  ASSERT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
  ASSERT_TRUE(SetEndOfFile(file));
  EXPECT_EQ(GetFileSize(file, nullptr), 4u);
  // Position 6 lies past the new end of 4. The move alone leaves the size as it is; SetEndOfFile
  // then extends the file with zero bytes.
  ASSERT_EQ(SetFilePointer(file, 6, nullptr, FILE_BEGIN), 6u);
  ASSERT_TRUE(SetEndOfFile(file));
  CloseHandle(file);
  // The explicit length keeps the two trailing zeros, which a plain C string would lose.
  EXPECT_EQ(ReadWholeFile(OnDrive("cut.txt")), std::string("0123\0\0", 6));
}

TEST_F(FileHandleTest, AppendOnlyAccessWritesAtTheEnd) {
  MakeDriveFolder();
  WriteWholeFile(OnDrive("log.txt"), "first\n");
  // Append access without GENERIC_WRITE sends writes to the end of the file wherever the pointer
  // stands.
  HANDLE file = CreateFileA("C:\\log.txt", FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Moves to the start on purpose: a write that obeyed the pointer would replace \"first\\n\"
  // instead of following it.
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  DWORD count = 0;
  ASSERT_TRUE(WriteFile(file, "second\n", 7, &count, nullptr));
  CloseHandle(file);
  EXPECT_EQ(ReadWholeFile(OnDrive("log.txt")), "first\nsecond\n");
}

TEST_F(FileHandleTest, DeleteOnCloseRemovesTheFileWithTheLastHandle) {
  HANDLE file = CreateFileA("C:\\scratch.tmp", GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The name has to stay visible while the handle is open, so removing it as early as the open
  // would fail here. This is the sole handle, and closing it deletes the file.
  EXPECT_TRUE(FileExists(OnDrive("scratch.tmp")));
  CloseHandle(file);
  EXPECT_FALSE(FileExists(OnDrive("scratch.tmp")));
}

}  // namespace
