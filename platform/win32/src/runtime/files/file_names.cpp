// Operations on file names: delete, attributes, folders, move, copy, temporary and full paths.
#include "runtime/files/errno_map.h"
#include "runtime/files/file_attributes.h"
#include "runtime/files/path_components.h"

#include <drivepath.h>
#include <errhandlingapi.h>
#include <fileapi.h>
#include <winerror.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace lumora::platform;

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// errno must still be that of the failed call, so nothing may run in between.
BOOL FailFromErrno(const char* original, const std::string& mapped) {
  SetLastErrorFromErrno(original, mapped);
  return FALSE;
}

// Windows puts the text and its terminator in the buffer when it fits and returns the length
// without the terminator; otherwise it returns the size needed, terminator included.
DWORD CopyOut(const std::string& text, DWORD size, LPSTR buffer) {
  // "/tmp/" has 5 characters: a size of 6 copies it and returns 5, a size of 5 copies nothing and
  // returns 6. A result below size therefore means the text was copied, unless buffer is null.
  if (buffer == nullptr || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

// Copies until the end of the input. On false, errno holds the reason.
bool CopyContents(int from, int to) {
  std::vector<char> chunk(1 << 16);
  for (;;) {
    const ssize_t n = read(from, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    // write may take fewer bytes than offered, so the rest of the chunk is offered again.
    for (ssize_t written = 0; written < n;) {
      const ssize_t w = write(to, chunk.data() + written, static_cast<size_t>(n - written));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return false;
      written += w;
    }
  }
}

// Folds "." and ".." lexically, as GetFullPathName does. `root` is the part (such as
// "C:\" or "/") that ".." never climbs above. Drive paths take both slashes as separators;
// POSIX paths only '/'.
std::string FoldComponents(const std::string& root, const std::string& rest, char separator) {
  const std::vector<std::string> components = FoldedComponents(rest, separator == '\\');
  auto is_separator = [separator](char c) { return c == '/' || (separator == '\\' && c == '\\'); };
  std::string folded = root;
  for (size_t i = 0; i < components.size(); ++i) {
    // root already ends in a separator, so one is added only between components.
    if (i > 0) folded += separator;
    folded += components[i];
  }
  // A trailing separator is kept, as in "C:\a\". With no components left, root already supplies
  // it.
  if (!rest.empty() && is_separator(rest.back()) && !components.empty()) folded += separator;
  return folded;
}

// rename(2) that fails with EEXIST instead of replacing, where asked. File systems without
// RENAME_NOREPLACE get a check first (racy, but only there).
bool RenameFile(const std::string& from, const std::string& to, bool replace) {
  if (replace) return rename(from.c_str(), to.c_str()) == 0;
  // The kernel checks and renames in one step, so a target that appears at the last moment is not
  // overwritten.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL is the answer of a file system that lacks the flag; other errors are final.
  if (errno != EINVAL) return false;
  struct stat info {};
  // lstat does not follow links, so a dangling symbolic link also counts as an existing target.
  if (lstat(to.c_str(), &info) == 0) {
    errno = EEXIST;
    return false;
  }
  return rename(from.c_str(), to.c_str()) == 0;
}

// Works on the text alone and does not ask whether the file exists. "c:x" gives "C:\x"; a relative
// name is joined to the current folder, so "x/../y" in "/home" gives "/home/y".
std::string FullPath(const char* name) {
  const bool drive = ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) && name[1] == ':';
  if (drive) {
    // The letter is already checked and lower case sorts after upper case, so one comparison is
    // enough.
    const char letter = name[0] >= 'a' ? static_cast<char>(name[0] - 'a' + 'A') : name[0];
    return FoldComponents(std::string(1, letter) + ":\\", name + 2, '\\');
  }
  if (name[0] == '/') return FoldComponents("/", name, '/');
  std::vector<char> cwd(4096);
  // If the current folder can't be read, "/" stands in for it.
  const std::string base = getcwd(cwd.data(), cwd.size()) != nullptr ? std::string(cwd.data()) : std::string("/");
  return FoldComponents("/", base + "/" + name, '/');
}

}  // namespace

extern "C" BOOL WINAPI DeleteFileA(LPCSTR lpFileName) {
  if (lpFileName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const std::string path = MapDrivePath(lpFileName);
  // unlink refuses a directory with EISDIR, which is reported as ERROR_ACCESS_DENIED.
  if (unlink(path.c_str()) != 0) return FailFromErrno(lpFileName, path);
  return TRUE;
}

extern "C" DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName) {
  if (lpFileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  const std::string path = MapDrivePath(lpFileName);
  struct stat info {};
  // stat follows symbolic links, so the attributes are those of the file linked to.
  if (stat(path.c_str(), &info) != 0) {
    SetLastErrorFromErrno(lpFileName, path);
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesFromStat(info, path);
}

extern "C" BOOL WINAPI CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
  if (lpPathName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  // Must come first: on a drive not used before, mkdir for "C:\x" would fail for want of its
  // parent. It also makes "C:\" itself report ERROR_ALREADY_EXISTS.
  EnsureDriveFolder(lpPathName);
  const std::string path = MapDrivePath(lpPathName);
  if (mkdir(path.c_str(), 0777) != 0) {
    if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
    // For mkdir, ENOENT means that the parent is missing, so the general ERROR_FILE_NOT_FOUND
    // would mislead.
    return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
  }
  return TRUE;
}

extern "C" BOOL WINAPI RemoveDirectoryA(LPCSTR lpPathName) {
  if (lpPathName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const std::string path = MapDrivePath(lpPathName);
  if (rmdir(path.c_str()) != 0) {
    // Tested first, because FailFromErrno treats ENOTDIR as a missing name.
    if (errno == ENOTDIR) return Fail(ERROR_DIRECTORY);
    return FailFromErrno(lpPathName, path);
  }
  return TRUE;
}

extern "C" BOOL WINAPI CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
  if (lpExistingFileName == nullptr || lpNewFileName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const std::string from_path = MapDrivePath(lpExistingFileName);
  const std::string to_path = MapDrivePath(lpNewFileName);
  // The source is opened first, so a missing source neither creates nor empties the target.
  const int from = open(from_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return FailFromErrno(lpExistingFileName, from_path);
  struct stat info {};
  fstat(from, &info);
  EnsureDriveFolder(lpNewFileName);
  // With O_EXCL an existing target is left untouched and reported as ERROR_FILE_EXISTS. The
  // source's permission bits, less the umask, apply only to a newly created file.
  const int to = open(to_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (bFailIfExists ? O_EXCL : 0),
                      info.st_mode & 0777);
  if (to < 0) {
    close(from);
    return FailFromErrno(lpNewFileName, to_path);
  }
  const bool copied = CopyContents(from, to);
  // Saved now, because the two close calls may change errno.
  const int copy_error = errno;
  close(from);
  // Some file systems report a failed write only at close, so this result counts too. It is closed
  // last, so errno still belongs to it below.
  const bool closed = close(to) == 0;
  if (!copied || !closed) return Fail(Win32ErrorFromErrno(copied ? errno : copy_error));
  return TRUE;
}

extern "C" BOOL WINAPI MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  if (lpExistingFileName == nullptr || lpNewFileName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const std::string from_path = MapDrivePath(lpExistingFileName);
  const std::string to_path = MapDrivePath(lpNewFileName);
  EnsureDriveFolder(lpNewFileName);
  const bool replace = (dwFlags & MOVEFILE_REPLACE_EXISTING) != 0;
  if (RenameFile(from_path, to_path, replace)) return TRUE;
  // Tested here because the general table would give ERROR_FILE_EXISTS.
  if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
  // Across file systems a move is a copy and a delete, when the caller allows it.
  if (errno == EXDEV && (dwFlags & MOVEFILE_COPY_ALLOWED)) {
    // Passing !replace carries the rule about existing targets over to the copy. CopyFileA has set
    // the last error when it fails.
    if (!CopyFileA(lpExistingFileName, lpNewFileName, !replace)) return FALSE;
    // Reached only after a complete copy, so a failed copy never costs the source.
    return DeleteFileA(lpExistingFileName);
  }
  if (errno == EXDEV) return Fail(ERROR_NOT_SAME_DEVICE);
  return FailFromErrno(lpExistingFileName, from_path);
}

// MoveFile refuses to replace an existing file.
extern "C" BOOL WINAPI MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
  // May cross file systems by copying, still without replacing.
  return MoveFileExA(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

extern "C" DWORD WINAPI GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
  const char* tmpdir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, so path is never empty when back() is called below.
  std::string path = tmpdir != nullptr && tmpdir[0] != '\0' ? tmpdir : "/tmp";
  // Callers append a file name directly, so the path must end in a slash.
  if (path.back() != '/') path += '/';
  return CopyOut(path, nBufferLength, lpBuffer);
}

extern "C" DWORD WINAPI GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer,
                                         LPSTR* lpFilePart) {
  if (lpFileName == nullptr || lpFileName[0] == '\0') {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  const std::string full = FullPath(lpFileName);
  const DWORD result = CopyOut(full, nBufferLength, lpBuffer);
  // A result below the buffer length means the text was copied; the null test covers a size query
  // with a large length. Otherwise *lpFilePart is left alone.
  if (lpFilePart != nullptr && result < nBufferLength && lpBuffer != nullptr) {
    const size_t last = full.find_last_of("/\\");
    // For "C:\a\b.txt" the last separator is at 4, so the file part starts at lpBuffer + 5. A path
    // ending in a separator has no file part and gives null.
    const bool names_file = last != std::string::npos && last + 1 < full.size();
    *lpFilePart = names_file ? lpBuffer + last + 1 : nullptr;
  }
  return result;
}
