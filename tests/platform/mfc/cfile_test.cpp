/*
 * Exercises CFile, CStdioFile and CFileException on real files below a temporary drive root, so a
 * "C:\..." path lands in a host folder that a test can also inspect directly. The round-trip tests
 * write a file, close it and read it back, which ties each expected length and position to bytes
 * written earlier in the same test. Two parameter tables drive the open failures and the message
 * texts, while the mapping of error codes to causes needs no file. Exceptions arrive by pointer,
 * and each handler reads the fields it needs before calling Delete.
 */
#include <gtest/gtest.h>

#include <afx.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/temp_drive.h"

namespace {

constexpr ULONGLONG kFourGiB = 1ULL << 32;
constexpr ULONGLONG kFiveGiB = 5ULL << 30;

class CFileOnDrive : public TempDrive {};

// A sparse file past 4 GiB: seeks and reads at offsets above 2^32 reach the right bytes, and
// the length and positions are 64-bit.
TEST_F(CFileOnDrive, SeeksAndReadsAboveFourGigabytes) {
  const char* path = "C:\\big.bin";
  {
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary));
    // Seeking beyond the end of an empty file is allowed; the next write extends the file and
    // leaves a gap before it.
    EXPECT_EQ(file.Seek(static_cast<LONGLONG>(kFourGiB + 123), CFile::begin), kFourGiB + 123);
    file.Write("ABOVE4G", 7);
    EXPECT_EQ(file.Seek(static_cast<LONGLONG>(kFiveGiB), CFile::begin), kFiveGiB);
    file.Write("TAIL", 4);
    // Four bytes past 5 GiB is 5368709124; cut to 32 bits it would be 1073741828, so a narrowed
    // position shows up here.
    EXPECT_EQ(file.GetPosition(), kFiveGiB + 4);
    // Closing ends the exclusive share, which would otherwise stand in the way of the second open
    // of the same path below.
    file.Close();
  }
  struct stat info {};
  ASSERT_EQ(stat(HostPath("big.bin").c_str(), &info), 0);  // the drive path was mapped
  EXPECT_EQ(static_cast<ULONGLONG>(info.st_size), kFiveGiB + 4);

  CFile file(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
  EXPECT_EQ(file.GetLength(), kFiveGiB + 4);
  // One byte more than the seven read first, so the zero left at the end terminates the string for
  // the comparison.
  char buffer[8] = {};
  EXPECT_EQ(file.Seek(static_cast<LONGLONG>(kFourGiB + 123), CFile::begin), kFourGiB + 123);
  EXPECT_EQ(file.Read(buffer, 7), 7u);
  EXPECT_STREQ(buffer, "ABOVE4G");
  // The length is 5 GiB + 4, so four bytes back from the end is exactly where "TAIL" starts.
  EXPECT_EQ(file.Seek(-4, CFile::end), kFiveGiB);
  EXPECT_EQ(file.Read(buffer, 8), 4u);  // only four bytes are left
  // The short read overwrites only the first four bytes and leaves "TAILE4G" in the buffer, hence
  // the explicit length.
  EXPECT_EQ(std::string(buffer, 4), "TAIL");
  // Reading at the end of the file is no error: it returns 0 and does not throw.
  EXPECT_EQ(file.Read(buffer, 8), 0u);
  // The position is 5 GiB + 4 here, so this moves back to 4 GiB + 126, three bytes into "ABOVE4G",
  // at the V. The distance is made signed before it is negated, because the constants are
  // unsigned.
  EXPECT_EQ(file.Seek(-static_cast<LONGLONG>(kFiveGiB + 4 - kFourGiB - 126), CFile::current), kFourGiB + 126);
  EXPECT_EQ(file.Read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "VE4G");
  file.SeekToBegin();
  EXPECT_EQ(file.GetPosition(), 0u);
  EXPECT_EQ(file.SeekToEnd(), kFiveGiB + 4);
  EXPECT_STREQ(file.GetFileName(), "big.bin");
  EXPECT_STREQ(file.GetFileTitle(), "big");
}

TEST_F(CFileOnDrive, WritesReadsAndTruncates) {
  CFile file;
  ASSERT_TRUE(file.Open("C:\\small.dat", CFile::modeCreate | CFile::modeReadWrite));
  EXPECT_NE(file.m_hFile, CFile::hFileNull);
  file.Write("0123456789", 10);
  // The position is 10 after the write, beyond the new end, so shortening the file must also bring
  // the position to 4.
  file.SetLength(4);
  EXPECT_EQ(file.GetLength(), 4u);
  EXPECT_EQ(file.GetPosition(), 4u);
  file.SeekToBegin();
  char buffer[16] = {};
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 4u);
  EXPECT_STREQ(buffer, "0123");
  file.Flush();
  file.Close();
  // Close resets the handle, which lets the same object be opened again below.
  EXPECT_EQ(file.m_hFile, CFile::hFileNull);
  // modeNoTruncate keeps what is there.
  ASSERT_TRUE(file.Open("C:\\small.dat", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
  // With modeCreate alone the file would have been emptied and the length would be 0.
  EXPECT_EQ(file.GetLength(), 4u);
  file.Abort();
}

// One row of the table: what to open and how, then the MFC cause and the Win32 error expected from
// it. The name becomes the suffix of the test's name.
struct OpenFailure {
  const char* name;
  const char* path;
  UINT flags;
  int cause;
  LONG osError;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints.
void PrintTo(const OpenFailure& c, std::ostream* os) { *os << c.name; }

// TempDrive already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class CFileOpenFailure : public TempDrive, public ::testing::WithParamInterface<OpenFailure> {};

// Open reports the cause, the Win32 error and the name; the throwing constructor raises the
// same as a CFileException*; the message names the file.
TEST_P(CFileOpenFailure, ReportsCauseErrorAndNameAndThrowsTheSame) {
  const OpenFailure& c = GetParam();
  // Needed by the row that opens a folder for writing; without it that row would meet a missing
  // file instead.
  std::filesystem::create_directories(HostPath("adir"));
  CFile file;
  CFileException error;
  EXPECT_FALSE(file.Open(c.path, c.flags, &error));
  EXPECT_EQ(error.m_cause, c.cause);
  EXPECT_EQ(error.m_lOsError, c.osError);
  EXPECT_STREQ(error.m_strFileName, c.path);
  char message[512];
  ASSERT_TRUE(error.GetErrorMessage(message, sizeof message));
  EXPECT_NE(std::string(message).find(c.path), std::string::npos) << message;

  // The flag catches a constructor that returns normally, in which case no handler would run and
  // nothing would be checked.
  bool thrown = false;
  try {
    CFile throwing(c.path, c.flags);
  } catch (CFileException* e) {
    thrown = true;
    EXPECT_EQ(e->m_cause, c.cause);
    EXPECT_EQ(e->m_lOsError, c.osError);
    e->Delete();
  }
  EXPECT_TRUE(thrown);
}

// The last number of each row is the Win32 code: 2 is ERROR_FILE_NOT_FOUND, 3 ERROR_PATH_NOT_FOUND
// and 5 ERROR_ACCESS_DENIED. A missing file and a missing folder must stay distinct.
INSTANTIATE_TEST_SUITE_P(
    Table, CFileOpenFailure,
    ::testing::Values(OpenFailure{"MissingFile", "C:\\missing.bin", CFile::modeRead, CFileException::fileNotFound, 2},
                      OpenFailure{"MissingFolder", "C:\\no\\such\\folder\\x.bin", CFile::modeRead,
                                  CFileException::badPath, 3},
                      // Running as root defeats permission bits, but a folder can never be
                      // opened for writing.
                      OpenFailure{"FolderForWriting", "C:\\adir", CFile::modeWrite, CFileException::accessDenied, 5}),
    [](const auto& info) { return std::string(info.param.name); });

struct MessageCase {
  int cause;
  const char* expected;
};

void PrintTo(const MessageCase& c, std::ostream* os) { *os << "cause " << c.cause; }

class CFileExceptionMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(CFileExceptionMessage, NamesTheFileInTheCausesWords) {
  // The text has to come from the cause and the name alone, as -1 gives no real system error to
  // draw on.
  CFileException e(GetParam().cause, -1, "D:\\rec\\a.vkf");
  char message[256];
  ASSERT_TRUE(e.GetErrorMessage(message, sizeof message));
  EXPECT_STREQ(message, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CFileExceptionMessage,
    ::testing::Values(MessageCase{CFileException::fileNotFound, "D:\\rec\\a.vkf was not found."},
                      MessageCase{CFileException::badPath, "D:\\rec\\a.vkf contains an invalid path."},
                      MessageCase{CFileException::accessDenied, "Access to D:\\rec\\a.vkf was denied."},
                      MessageCase{CFileException::diskFull, "Disk full while accessing D:\\rec\\a.vkf."},
                      MessageCase{CFileException::endOfFile, "An attempt was made to access D:\\rec\\a.vkf past its end."}));

TEST(CFileExceptionCauses, OsErrorsAndErrnosMapToCauses) {
  EXPECT_EQ(CFileException::OsErrorToException(0), CFileException::none);
  EXPECT_EQ(CFileException::OsErrorToException(32), CFileException::sharingViolation);
  EXPECT_EQ(CFileException::OsErrorToException(112), CFileException::diskFull);
  // A code without a mapping falls back to the generic cause rather than to none, which would read
  // as success.
  EXPECT_EQ(CFileException::OsErrorToException(999999), CFileException::genericException);
  EXPECT_EQ(CFileException::ErrnoToException(ENOENT), CFileException::fileNotFound);
  EXPECT_EQ(CFileException::ErrnoToException(ENOSPC), CFileException::diskFull);
  // Built without a file name, so the message has to fill the gap with a placeholder.
  CFileException unnamed(CFileException::hardIO);
  char message[128];
  ASSERT_TRUE(unnamed.GetErrorMessage(message, sizeof message));
  EXPECT_NE(std::string(message).find("an unnamed file"), std::string::npos);
}

TEST_F(CFileOnDrive, ReadingAClosedFileThrows) {
  CFile file;
  char c = 0;
  bool thrown = false;
  try {
    file.Read(&c, 1);
  } catch (CFileException* e) {
    thrown = true;
    EXPECT_EQ(e->m_cause, CFileException::invalidFile);
    e->Delete();
  }
  EXPECT_TRUE(thrown);
}

TEST_F(CFileOnDrive, StdioFileTranslatesLineBreaksInTextMode) {
  {
    // The enclosing block destroys the writer before the raw read, so buffered text has reached
    // the file by then.
    CStdioFile out("C:\\lines.txt", CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    out.WriteString("first\nsecond\n");
    out.WriteString("third");
  }
  CFile raw("C:\\lines.txt", CFile::modeRead);
  char bytes[64] = {};
  // The text has 18 characters, and each of its two line feeds gains a carriage return: 18 + 2 =
  // 20.
  EXPECT_EQ(raw.Read(bytes, sizeof bytes), 20u);
  EXPECT_STREQ(bytes, "first\r\nsecond\r\nthird");
  raw.Close();

  CStdioFile in("C:\\lines.txt", CFile::modeRead | CFile::typeText);
  CString line;
  // The CString overload drops the line break, while the buffer overload below keeps it as a
  // single "\n", like fgets.
  ASSERT_TRUE(in.ReadString(line));
  EXPECT_STREQ(line, "first");
  char buffer[32];
  ASSERT_NE(in.ReadString(buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "second\n");
  // The position counts bytes in the file, not translated characters: "first\r\n" is 7 and
  // "second\r\n" is 8.
  EXPECT_EQ(in.GetPosition(), 15u);
  // A last line without a line break still counts as a line; only the call after it reports the
  // end.
  ASSERT_TRUE(in.ReadString(line));
  EXPECT_STREQ(line, "third");
  EXPECT_FALSE(in.ReadString(line));
}

}  // namespace
