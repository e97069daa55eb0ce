#include "runtime/files/file_object.h"

#include <errhandlingapi.h>
#include <winerror.h>

#include <unistd.h>

namespace lumora::platform {

FileObject::FileObject(int fd, bool regular, std::string delete_on_close_path)
    : fd_(fd), regular_(regular), delete_on_close_path_(std::move(delete_on_close_path)) {}

FileObject::~FileObject() {
  close(fd_);
  if (!delete_on_close_path_.empty()) unlink(delete_on_close_path_.c_str());
}

std::shared_ptr<FileObject> LookupFile(HANDLE handle) {
  std::shared_ptr<FileObject> file;
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) file = LookupHandleAs<FileObject>(handle);
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

}  // namespace lumora::platform
