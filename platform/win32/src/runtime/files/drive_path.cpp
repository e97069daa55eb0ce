// Drive-letter paths under the drive root. A drive folder behaves as the root of a Windows
// drive: ".." never climbs out of it, and it is created on demand because a drive always
// exists on Windows.
#include <drivepath.h>

#include "runtime/files/path_components.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An empty root means that no override is set. lock guards root.
struct DriveRootOverride {
  std::mutex lock;
  std::string root;
};

DriveRootOverride& Override() {
  static DriveRootOverride value;
  return value;
}

// An unset variable and an empty one both give an empty string, so callers need only one test.
std::string NonEmptyEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string HomeFolder() {
  std::string home = NonEmptyEnvironment("HOME");
  if (!home.empty()) return home;
  passwd entry{};
  passwd* found = nullptr;
  // The strings in entry point into this buffer, so pw_dir is copied to the result before the
  // buffer goes.
  std::vector<char> buffer(16384);
  // getpwuid_r also returns 0 when the user has no entry; found is then null.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return found->pw_dir;
  }
  return "/tmp";
}

// LUMORA_DRIVE_ROOT is used as it stands, while the two fallbacks add their own subfolder.
std::string RootFromSetting() {
  std::string root = NonEmptyEnvironment("LUMORA_DRIVE_ROOT");
  if (!root.empty()) return root;
  const std::string data_home = NonEmptyEnvironment("XDG_DATA_HOME");
  if (!data_home.empty()) return data_home + "/lumora/drives";
  return HomeFolder() + "/.local/share/lumora/drives";
}

// "/data//" becomes "/data"; a lone "/" stays, as does an empty string.
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The second character is read only after a letter was found, so an empty string is not read past
// its end.
bool HasDriveLetter(const char* path) {
  const char c = path[0];
  return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && path[1] == ':';
}

// "c:" and "C:" must reach the same folder on a case-sensitive file system. Call only after
// HasDriveLetter.
char DriveLetter(const char* path) {
  const char c = path[0];
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// EEXIST counts as success, also when another thread or program made the folder a moment earlier.
bool MakeFolder(const std::string& path) {
  return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

// mkdir -p.
bool MakeFolders(const std::string& path) {
  // Starts at 1 to skip the leading slash: for "/a/b" the loop makes "/a" and the last line
  // "/a/b".
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    if (!MakeFolder(path.substr(0, slash))) return false;
  }
  return MakeFolder(path);
}

// Keeps the modes fopen understands; drops Microsoft's text/commit/inherit letters and the
// ", ccs=" encoding suffix. Descriptors are not inherited by child programs.
std::string PosixMode(const char* mode) {
  // "rt, ccs=UTF-8" becomes "re": 't' is dropped and the comma ends the scan, so letters in the
  // encoding name are never taken as modes.
  std::string posix;
  for (const char* p = mode; *p != '\0' && *p != ','; ++p) {
    if (*p == 'r' || *p == 'w' || *p == 'a' || *p == '+' || *p == 'b' || *p == 'x') posix += *p;
  }
  return posix + "e";
}

}  // namespace

namespace lumora::platform {

// Without an override the environment is read again on each call, after the lock is released.
std::string DriveRoot() {
  {
    std::lock_guard<std::mutex> guard(Override().lock);
    if (!Override().root.empty()) return Override().root;
  }
  return WithoutTrailingSlashes(RootFromSetting());
}

// An empty root removes the override.
void SetDriveRootForTesting(const std::string& root) {
  std::lock_guard<std::mutex> guard(Override().lock);
  Override().root = WithoutTrailingSlashes(root);
}

// An empty result means that the path has no drive letter. With root "/r", "c:\x" gives "/r/C".
std::string DriveFolderOf(const char* path) {
  if (path == nullptr || !HasDriveLetter(path)) return std::string();
  return DriveRoot() + '/' + DriveLetter(path);
}

// True for a path without a drive letter, as there is nothing to create.
bool EnsureDriveFolder(const char* path) {
  const std::string folder = DriveFolderOf(path);
  return folder.empty() || MakeFolders(folder);
}

}  // namespace lumora::platform

// Paths without a drive letter come back unchanged. With root "/r", both "c:\a.txt" and "c:a.txt"
// give "/r/C/a.txt", as there is no current folder per drive.
std::string MapDrivePath(const char* path) {
  if (path == nullptr) return std::string();
  if (!HasDriveLetter(path)) return path;
  std::string mapped = lumora::platform::DriveFolderOf(path);
  // The components after "X:", never above the drive.
  for (const std::string& component : lumora::platform::FoldedComponents(path + 2, true)) mapped += '/' + component;
  return mapped;
}

extern "C" FILE* fopen_mapped(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  const std::string posix_mode = PosixMode(mode);
  // Only 'w' and 'a' can create a file; a read must not leave a new drive folder behind.
  if (posix_mode[0] == 'w' || posix_mode[0] == 'a') lumora::platform::EnsureDriveFolder(path);
  return std::fopen(MapDrivePath(path).c_str(), posix_mode.c_str());
}
