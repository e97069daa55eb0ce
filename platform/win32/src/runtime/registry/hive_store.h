// The hive file shared between processes. Readers use the last version written (the file is
// replaced by rename, so a reader never sees half a write); every change is a transaction:
// take the lock file, re-read the hive, apply the change, write a temporary file and rename it
// over the hive.
#pragma once

#include "runtime/registry/hive.h"

#include <functional>
#include <mutex>
#include <string>

#include <sys/stat.h>

namespace lumora::platform {

class HiveStore {
 public:
  // Runs `read` on the current hive, reloading it when the file changed.
  LONG Read(const std::function<LONG(const Hive&)>& read);
  // Runs `change` on the hive as it is on disk under the lock. The file is written when the
  // change returns ERROR_SUCCESS and set `modified`.
  LONG Modify(const std::function<LONG(Hive&, bool& modified)>& change);

  void SetPath(const std::string& path);
  std::string Path();

 private:
  struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    bool operator==(const FileStamp& other) const;
  };

  std::string PathLocked() const;
  void RefreshLocked();
  static FileStamp StampOf(const std::string& path);
  static Hive LoadFile(const std::string& path);
  static bool WriteFile(const std::string& path, const Hive& hive);

  std::mutex lock_;  // the file lock is per open file, so threads of one process queue here
  std::string override_path_;
  Hive cache_;
  FileStamp cache_stamp_;
  std::string cache_path_;
  bool loaded_ = false;
};

HiveStore& Registry();

}  // namespace lumora::platform
