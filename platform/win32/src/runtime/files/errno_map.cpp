/*
 * Turns errno values into Win32 last-error codes for the file functions. SetLastErrorFromErrno is
 * the usual way in: it sends a missing name to MissingFileError, which looks at the parent folder,
 * and other errors through the table in Win32ErrorFromErrno. It must be called while errno still
 * holds the failure.
 */
#include "runtime/files/errno_map.h"

#include <drivepath.h>
#include <errhandlingapi.h>
#include <winerror.h>

#include <cerrno>

#include <sys/stat.h>

namespace lumora::platform {

DWORD Win32ErrorFromErrno(int error) {
  switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    // Callers that need ERROR_ALREADY_EXISTS test for EEXIST themselves before coming here.
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EFBIG: return ERROR_HANDLE_DISK_FULL;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case ELOOP: return ERROR_CANTOPEN;
    case EXDEV: return ERROR_NOT_SUPPORTED;
    case ENOSYS:
    case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
    case EIO: return ERROR_GEN_FAILURE;
    default: return ERROR_GEN_FAILURE;
  }
}

DWORD MissingFileError(const char* original, const std::string& mapped) {
  const size_t slash = mapped.find_last_of('/');
  // "b.txt" has the parent "." and "/b.txt" the parent "/".
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : mapped.substr(0, slash));
  // Decided without a look at the disk, since the drive folder may not have been created yet.
  // Without a drive letter the right side is empty and never matches.
  if (folder == DriveFolderOf(original)) return ERROR_FILE_NOT_FOUND;
  struct stat info {};
  const bool folder_exists = stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  return folder_exists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

void SetLastErrorFromErrno(const char* original, const std::string& mapped) {
  const int error = errno;
  if (error == ENOENT || error == ENOTDIR) {
    SetLastError(MissingFileError(original, mapped));
  } else {
    SetLastError(Win32ErrorFromErrno(error));
  }
}

}  // namespace lumora::platform
