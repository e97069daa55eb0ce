// Win32 error codes for the errno values of file-system calls.
#pragma once

#include <windef.h>

#include <string>

namespace lumora::platform {

DWORD Win32ErrorFromErrno(int error);

// For a failed open of `mapped` (the mapped form of `original`) with ENOENT or ENOTDIR:
// ERROR_FILE_NOT_FOUND when the folder is there, ERROR_PATH_NOT_FOUND when it is not. The
// folder of a drive always counts as there, since a Windows drive always exists.
DWORD MissingFileError(const char* original, const std::string& mapped);

// SetLastError(Win32ErrorFromErrno(errno)) for the general case, MissingFileError for a
// missing name.
void SetLastErrorFromErrno(const char* original, const std::string& mapped);

}  // namespace lumora::platform
