// A file opened by CreateFileA: a descriptor in the process handle table. Not waitable.
#pragma once

#include <kernel_object.h>

#include <memory>
#include <string>

namespace lumora::platform {

class FileObject : public KernelObject {
 public:
  // `delete_on_close_path` is unlinked when the last handle closes (FILE_FLAG_DELETE_ON_CLOSE).
  FileObject(int fd, bool regular, std::string delete_on_close_path);
  ~FileObject() override;
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  void AddPollFds(std::vector<pollfd>& fds) override {}
  bool IsSignalledLocked(DWORD tid) override { return false; }
  bool IsWaitable() const override { return false; }

  int fd() const { return fd_; }
  // Regular files are read and written whole; pipes and devices return what they have.
  bool regular() const { return regular_; }

 private:
  int fd_;
  bool regular_;
  std::string delete_on_close_path_;
};

// The file behind a handle, or null with ERROR_INVALID_HANDLE set.
std::shared_ptr<FileObject> LookupFile(HANDLE handle);

}  // namespace lumora::platform
