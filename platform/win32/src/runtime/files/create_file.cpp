// CreateFileA over open(2).
#include "runtime/files/errno_map.h"
#include "runtime/files/file_object.h"

#include <drivepath.h>
#include <errhandlingapi.h>
#include <fileapi.h>
#include <winerror.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace lumora::platform;

constexpr DWORD kReadRights = GENERIC_READ | GENERIC_ALL | GENERIC_EXECUTE | FILE_READ_DATA;
// FILE_APPEND_DATA is left out so that AccessFlags can tell append-only access from full write
// access.
constexpr DWORD kWriteRights = GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA;

bool WantsWrite(DWORD access) { return (access & (kWriteRights | FILE_APPEND_DATA)) != 0; }

// FILE_APPEND_DATA alone gives O_WRONLY | O_APPEND, and together with GENERIC_WRITE plain
// O_WRONLY. Access 0, used to query a file, falls to O_RDONLY because open needs some mode.
int AccessFlags(DWORD access) {
  const bool read = (access & kReadRights) != 0;
  const bool write = WantsWrite(access);
  int flags = read && write ? O_RDWR : (write ? O_WRONLY : O_RDONLY);
  // Append-only access: every write goes to the end, as Windows does for FILE_APPEND_DATA.
  if ((access & FILE_APPEND_DATA) && !(access & kWriteRights)) flags |= O_APPEND;
  return flags;
}

bool IsCreatingDisposition(DWORD disposition) {
  return disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
}

// An fd of -1 means the open failed, with the reason still in errno.
struct Opened {
  int fd = -1;
  bool existed = false;
};

// CREATE_ALWAYS and OPEN_ALWAYS must tell whether the file was there: try to create it
// exclusively first, and open the existing one when that says it exists.
Opened OpenWithDisposition(const std::string& path, int flags, mode_t mode, DWORD disposition) {
  Opened result;
  // Another program may keep creating and deleting the file between the two opens below; the limit
  // keeps that from looping forever.
  for (int attempt = 0; attempt < 8; ++attempt) {
    switch (disposition) {
      case CREATE_NEW:
        // O_EXCL makes the check and the creation one step, so two callers can't both create the
        // file.
        result.fd = open(path.c_str(), flags | O_CREAT | O_EXCL, mode);
        return result;
      case OPEN_EXISTING:
        result.fd = open(path.c_str(), flags);
        return result;
      case TRUNCATE_EXISTING:
        result.fd = open(path.c_str(), flags | O_TRUNC);
        return result;
      default:
        break;
    }
    result.fd = open(path.c_str(), flags | O_CREAT | O_EXCL, mode);
    if (result.fd >= 0 || errno != EEXIST) return result;
    // CREATE_ALWAYS empties the file it finds; OPEN_ALWAYS keeps its contents.
    result.fd = open(path.c_str(), flags | (disposition == CREATE_ALWAYS ? O_TRUNC : 0));
    result.existed = true;
    if (result.fd >= 0 || errno != ENOENT) return result;  // else removed meanwhile: retry
  }
  return result;
}

// Only hints to the kernel, so a failure is ignored. Offset 0 with length 0 covers the whole file.
void AdviseAccessPattern(int fd, DWORD flags) {
  if (flags & FILE_FLAG_SEQUENTIAL_SCAN) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  if (flags & FILE_FLAG_RANDOM_ACCESS) posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
}

HANDLE Fail(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

// Relies on the five dispositions being consecutive, from CREATE_NEW (1) to TRUNCATE_EXISTING (5).
bool IsValidDisposition(DWORD disposition) { return disposition >= CREATE_NEW && disposition <= TRUNCATE_EXISTING; }

}  // namespace

extern "C" HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                                     LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                                     DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                                     HANDLE hTemplateFile) {
  if (lpFileName == nullptr || !IsValidDisposition(dwCreationDisposition)) return Fail(ERROR_INVALID_PARAMETER);
  if (lpFileName[0] == '\0') return Fail(ERROR_PATH_NOT_FOUND);
  // Truncating changes the file, so it is refused without some form of write access.
  if (dwCreationDisposition == TRUNCATE_EXISTING && !WantsWrite(dwDesiredAccess)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  const std::string path = MapDrivePath(lpFileName);
  // Opening an existing file must not create a drive folder as a side effect. A failure here is
  // not checked, since the open then fails and reports its own error.
  if (IsCreatingDisposition(dwCreationDisposition)) EnsureDriveFolder(lpFileName);

  int flags = AccessFlags(dwDesiredAccess) | O_CLOEXEC;
  if (dwFlagsAndAttributes & FILE_FLAG_WRITE_THROUGH) flags |= O_DSYNC;
  // Counts only when the file is created, and the umask still applies. With 0444 the new
  // descriptor can still write; later opens are what the mode restricts.
  const mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  const Opened opened = OpenWithDisposition(path, flags, mode, dwCreationDisposition);
  if (opened.fd < 0) {
    // Reads errno, so no other call may come between the failed open and this one.
    SetLastErrorFromErrno(lpFileName, path);
    return INVALID_HANDLE_VALUE;
  }
  struct stat info {};
  // Asks about the open descriptor, not the path, so the answer holds even if the name now points
  // elsewhere. The check is needed because open with O_RDONLY succeeds on a directory.
  fstat(opened.fd, &info);
  // Windows opens a directory only for backup semantics.
  if (S_ISDIR(info.st_mode) && !(dwFlagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS)) {
    // No FileObject has the descriptor yet, so it must be closed here.
    close(opened.fd);
    return Fail(ERROR_ACCESS_DENIED);
  }
  AdviseAccessPattern(opened.fd, dwFlagsAndAttributes);
  // The path is handed on only for delete on close; otherwise the FileObject gets an empty string.
  const bool delete_on_close = (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  HANDLE handle = InsertHandle(
      std::make_shared<FileObject>(opened.fd, S_ISREG(info.st_mode), delete_on_close ? path : std::string()));
  if (handle == nullptr) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  // The last error is set on success too: ERROR_ALREADY_EXISTS comes with a valid handle, so
  // callers must test the handle first.
  SetLastError(opened.existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}
