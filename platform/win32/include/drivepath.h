// Windows drive-letter paths on Linux. "C:\AVSync_log.txt" names <drive root>/C/AVSync_log.txt:
// the letter becomes an upper-case folder under the drive root and backslashes become slashes.
// Every other path (absolute POSIX, relative, "\\server\share") is used exactly as given.
//
// The drive root is a platform setting: $LUMORA_DRIVE_ROOT, else $XDG_DATA_HOME/lumora/drives,
// else $HOME/.local/share/lumora/drives.
#pragma once

#include <windef.h>

#include <cstdio>
#include <string>

// The one mapping from a name the module was given to the name the host's file system uses.
std::string MapDrivePath(const char* path);

extern "C" {
// fopen of the mapped name. Microsoft-only mode letters ("t", "c", "n", ", ccs=...") are
// dropped. A mode that creates the file ("w", "a") first creates the drive root and the
// drive's folder when missing (a drive always exists on Windows); other missing folders are
// not created, so that such an open fails as it would on Windows.
FILE* fopen_mapped(const char* path, const char* mode);
}

namespace lumora::platform {

// The drive root in force (no trailing slash).
std::string DriveRoot();

// Replaces the drive root for this process; an empty root returns to the platform setting.
void SetDriveRootForTesting(const std::string& root);

// For a drive path, "<drive root>/<letter>"; for any other path, an empty string.
std::string DriveFolderOf(const char* path);

// Makes sure the drive folder of a drive path exists (creating the drive root as needed).
// True for non-drive paths and when the folder is there.
bool EnsureDriveFolder(const char* path);

}  // namespace lumora::platform
