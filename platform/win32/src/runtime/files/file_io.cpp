// Reading, writing and positioning through file handles; synchronous I/O only.
#include "runtime/files/errno_map.h"
#include "runtime/files/file_object.h"

#include <errhandlingapi.h>
#include <fileapi.h>
#include <winerror.h>

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace lumora::platform;

// The FALSE also serves the helpers that return bool.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// A descriptor opened without the needed access reports EBADF; Windows calls that access
// denied (the handle itself was valid).
DWORD TransferError(int error) { return error == EBADF ? ERROR_ACCESS_DENIED : Win32ErrorFromErrno(error); }

// Regular files transfer everything asked for (short only at the end of a read); pipes and
// devices stop after the first transfer, as Windows does for them.
template <class Transfer>
BOOL TransferAll(const FileObject& file, DWORD count, LPDWORD transferred, Transfer transfer) {
  // Bytes moved so far, which is also the offset passed to transfer. If 5000 bytes are asked for
  // and the first call moves 3000, the next gets offset 3000 and 2000 left. A count of 0 succeeds
  // without a call.
  DWORD done = 0;
  int error = 0;
  while (done < count) {
    const ssize_t n = transfer(done, count - done);
    // A signal interrupted the call before it moved anything, so it is repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    // Zero is the end of the file, not an error: ReadFile then returns TRUE with the shorter
    // count.
    if (n <= 0) break;
    done += static_cast<DWORD>(n);
    if (!file.regular()) break;
  }
  // Stored on failure too, so the caller learns how much was moved before the error.
  if (transferred != nullptr) *transferred = done;
  return error == 0 ? TRUE : Fail(TransferError(error));
}

// The returned shared_ptr keeps the FileObject alive for the whole transfer, even if the handle is
// dropped from the table meanwhile.
std::shared_ptr<FileObject> FileForIo(HANDLE handle, LPOVERLAPPED overlapped, const void* buffer, DWORD count) {
  if (overlapped != nullptr) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  std::shared_ptr<FileObject> file = LookupFile(handle);
  // A null buffer is accepted when there is nothing to transfer.
  if (file && buffer == nullptr && count > 0) {
    SetLastError(ERROR_NOACCESS);
    return nullptr;
  }
  return file;
}

// Leaves size untouched on failure.
bool FileSize(const FileObject& file, int64_t& size) {
  struct stat info {};
  if (fstat(file.fd(), &info) != 0) {
    SetLastError(Win32ErrorFromErrno(errno));
    return false;
  }
  size = info.st_size;
  return true;
}

// The position a move would reach, without moving.
bool TargetPosition(const FileObject& file, int64_t distance, DWORD method, int64_t& target) {
  int64_t base = 0;
  if (method == FILE_CURRENT) {
    // A seek by 0 only reads the position. It fails on a pipe, which has none.
    base = lseek(file.fd(), 0, SEEK_CUR);
    if (base < 0) return Fail(Win32ErrorFromErrno(errno));
  } else if (method == FILE_END) {
    if (!FileSize(file, base)) return false;
  } else if (method != FILE_BEGIN) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  // Checked before the sign, because a sum that wrapped around could pass for a valid position.
  if (__builtin_add_overflow(base, distance, &target)) return Fail(ERROR_INVALID_PARAMETER);
  // A position beyond the end is allowed; only one before the start is refused.
  if (target < 0) return Fail(ERROR_NEGATIVE_SEEK);
  return true;
}

bool MoveTo(const FileObject& file, int64_t target) {
  if (lseek(file.fd(), target, SEEK_SET) < 0) return Fail(Win32ErrorFromErrno(errno));
  return true;
}

}  // namespace

extern "C" BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                                LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
  // Cleared before any check, so the count is 0 on the early failures too.
  if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = 0;
  std::shared_ptr<FileObject> file = FileForIo(hFile, lpOverlapped, lpBuffer, nNumberOfBytesToRead);
  if (!file) return FALSE;
  auto* bytes = static_cast<char*>(lpBuffer);
  return TransferAll(*file, nNumberOfBytesToRead, lpNumberOfBytesRead,
                     [&](DWORD offset, DWORD left) { return read(file->fd(), bytes + offset, left); });
}

extern "C" BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                                 LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = 0;
  std::shared_ptr<FileObject> file = FileForIo(hFile, lpOverlapped, lpBuffer, nNumberOfBytesToWrite);
  if (!file) return FALSE;
  const auto* bytes = static_cast<const char*>(lpBuffer);
  return TransferAll(*file, nNumberOfBytesToWrite, lpNumberOfBytesWritten,
                     [&](DWORD offset, DWORD left) { return write(file->fd(), bytes + offset, left); });
}

extern "C" BOOL WINAPI SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove,
                                        PLARGE_INTEGER lpNewFilePointer, DWORD dwMoveMethod) {
  std::shared_ptr<FileObject> file = LookupFile(hFile);
  int64_t target = 0;
  // The target is worked out and checked before the move, so a refused request leaves the position
  // as it was.
  if (!file || !TargetPosition(*file, liDistanceToMove.QuadPart, dwMoveMethod, target) ||
      !MoveTo(*file, target)) {
    return FALSE;
  }
  if (lpNewFilePointer != nullptr) lpNewFilePointer->QuadPart = target;
  return TRUE;
}

// Without a high part the distance is a signed 32-bit value and the result must fit in 32
// bits. Success sets NO_ERROR, so that a low part of 0xFFFFFFFF can be told from failure.
extern "C" DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                                       DWORD dwMoveMethod) {
  // With a high part, the low part goes through uint32_t so that its sign bit does not spread over
  // the upper half. High -1 and low -16 (0xFFFFFFF0) give 0xFFFFFFFFFFFFFFF0, which is -16; high 1
  // and low 0 give 4294967296.
  const int64_t distance =
      lpDistanceToMoveHigh == nullptr
          ? static_cast<int64_t>(lDistanceToMove)
          : static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*lpDistanceToMoveHigh)) << 32) |
                                 static_cast<uint32_t>(lDistanceToMove));
  std::shared_ptr<FileObject> file = LookupFile(hFile);
  int64_t target = 0;
  if (!file || !TargetPosition(*file, distance, dwMoveMethod, target)) return INVALID_SET_FILE_POINTER;
  // Must come before MoveTo: a position that can't be returned in 32 bits is refused without
  // moving.
  if (lpDistanceToMoveHigh == nullptr && target > 0xFFFFFFFFLL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (!MoveTo(*file, target)) return INVALID_SET_FILE_POINTER;
  // Written only after the move. A target of 0x100000005 gives a high part of 1 and returns 5.
  if (lpDistanceToMoveHigh != nullptr) *lpDistanceToMoveHigh = static_cast<LONG>(target >> 32);
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(target & 0xFFFFFFFF);
}

extern "C" DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  std::shared_ptr<FileObject> file = LookupFile(hFile);
  int64_t size = 0;
  if (!file || !FileSize(*file, size)) return INVALID_FILE_SIZE;
  if (lpFileSizeHigh != nullptr) *lpFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(size) >> 32);
  // A size whose low half is 0xFFFFFFFF looks like INVALID_FILE_SIZE; the cleared last error tells
  // the two apart.
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(size & 0xFFFFFFFF);
}

extern "C" BOOL WINAPI GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
  std::shared_ptr<FileObject> file = LookupFile(hFile);
  int64_t size = 0;
  if (!file || !FileSize(*file, size)) return FALSE;
  if (lpFileSize == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  lpFileSize->QuadPart = size;
  return TRUE;
}

extern "C" BOOL WINAPI SetEndOfFile(HANDLE hFile) {
  std::shared_ptr<FileObject> file = LookupFile(hFile);
  if (!file) return FALSE;
  // ftruncate reports a read-only descriptor as EINVAL; Windows as access denied.
  if ((fcntl(file->fd(), F_GETFL) & O_ACCMODE) == O_RDONLY) return Fail(ERROR_ACCESS_DENIED);
  // The file ends at the current position, so this can shorten it or, after a seek beyond the end,
  // extend it with zeros.
  const off_t position = lseek(file->fd(), 0, SEEK_CUR);
  // The left test stops the expression when lseek fails, so errno belongs to whichever call
  // failed.
  if (position < 0 || ftruncate(file->fd(), position) != 0) return Fail(TransferError(errno));
  return TRUE;
}

extern "C" BOOL WINAPI FlushFileBuffers(HANDLE hFile) {
  std::shared_ptr<FileObject> file = LookupFile(hFile);
  if (!file) return FALSE;
  // fsync answers EINVAL for objects that can't be synced, such as pipes; that counts as success.
  if (fsync(file->fd()) != 0 && errno != EINVAL) return Fail(TransferError(errno));
  return TRUE;
}
