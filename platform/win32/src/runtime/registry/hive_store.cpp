#include "runtime/registry/hive_store.h"

#include "runtime/registry/hive_text.h"

#include <winerror.h>
#include <winreg.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace lumora::platform {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string HomeFolder() {
  std::string home = Environment("HOME");
  if (!home.empty()) return home;
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "/tmp";
}

std::string PathFromSetting() {
  std::string path = Environment("LUMORA_REGISTRY");
  if (!path.empty()) return path;
  const std::string config_home = Environment("XDG_CONFIG_HOME");
  if (!config_home.empty()) return config_home + "/lumora/registry.hive";
  return HomeFolder() + "/.config/lumora/registry.hive";
}

bool MakeFolders(const std::string& file_path) {
  const size_t last = file_path.find_last_of('/');
  if (last == std::string::npos || last == 0) return true;
  for (size_t slash = file_path.find('/', 1); slash != std::string::npos && slash <= last;
       slash = file_path.find('/', slash + 1)) {
    if (mkdir(file_path.substr(0, slash).c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Holds the inter-process lock for as long as it lives.
class FileLock {
 public:
  explicit FileLock(const std::string& path)
      : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
    while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        close(fd_);
        fd_ = -1;
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) close(fd_);  // closing the descriptor releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_;
};

bool WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool HiveStore::FileStamp::operator==(const FileStamp& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

HiveStore::FileStamp HiveStore::StampOf(const std::string& path) {
  FileStamp stamp;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified = info.st_mtim;
  }
  return stamp;
}

Hive HiveStore::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Hive();
  std::ostringstream text;
  text << in.rdbuf();
  return HiveFromText(text.str());
}

// The new hive goes to a temporary file that replaces the old one in a single rename, so a
// reader sees the old hive or the new one, never a torn one. Like the Windows registry, which
// writes lazily, the change is not synced to disk: registration writes hundreds of values and
// a sync for each would take seconds.
bool HiveStore::WriteFile(const std::string& path, const Hive& hive) {
  const std::string temporary = path + ".tmp-" + std::to_string(getpid());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, HiveToText(hive));
  const bool closed = close(fd) == 0;
  if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

std::string HiveStore::PathLocked() const {
  return override_path_.empty() ? PathFromSetting() : override_path_;
}

void HiveStore::RefreshLocked() {
  const std::string path = PathLocked();
  const FileStamp stamp = StampOf(path);
  if (loaded_ && path == cache_path_ && stamp == cache_stamp_) return;
  cache_ = LoadFile(path);
  cache_stamp_ = stamp;
  cache_path_ = path;
  loaded_ = true;
}

LONG HiveStore::Read(const std::function<LONG(const Hive&)>& read) {
  std::lock_guard<std::mutex> guard(lock_);
  RefreshLocked();
  return read(cache_);
}

LONG HiveStore::Modify(const std::function<LONG(Hive&, bool& modified)>& change) {
  std::lock_guard<std::mutex> guard(lock_);
  const std::string path = PathLocked();
  if (!MakeFolders(path)) return ERROR_CANTWRITE;
  FileLock file_lock(path + ".lock");
  if (!file_lock.held()) return ERROR_CANTWRITE;
  // Under the file lock the file is what the last writer left: change the cache in place when
  // it still matches the file, and parse the file only when another process has changed it.
  const FileStamp stamp = StampOf(path);
  if (!loaded_ || path != cache_path_ || !(stamp == cache_stamp_)) {
    cache_ = LoadFile(path);
    cache_stamp_ = stamp;
    cache_path_ = path;
    loaded_ = true;
  }
  bool modified = false;
  const LONG status = change(cache_, modified);
  // A change that failed part-way, or a hive that could not be written, leaves the cache ahead
  // of the file: read the file again next time.
  if (status != ERROR_SUCCESS) {
    if (modified) loaded_ = false;
    return status;
  }
  if (!modified) return ERROR_SUCCESS;
  if (!WriteFile(path, cache_)) {
    loaded_ = false;
    return ERROR_CANTWRITE;
  }
  cache_stamp_ = StampOf(path);
  return ERROR_SUCCESS;
}

void HiveStore::SetPath(const std::string& path) {
  std::lock_guard<std::mutex> guard(lock_);
  override_path_ = path;
  loaded_ = false;
}

std::string HiveStore::Path() {
  std::lock_guard<std::mutex> guard(lock_);
  return PathLocked();
}

HiveStore& Registry() {
  static HiveStore* store = new HiveStore;  // keys may be touched from static destructors
  return *store;
}

void SetRegistryPathForTesting(const std::string& path) { Registry().SetPath(path); }

std::string RegistryPath() { return Registry().Path(); }

}  // namespace lumora::platform
