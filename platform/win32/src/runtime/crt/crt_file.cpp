// Microsoft's file-related run-time names. Names are Windows paths: drive letters map.
#include <drivepath.h>
#include <wincrt.h>

#include <cerrno>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The Microsoft modes: 0 existence, 2 write, 4 read, 6 both (the POSIX bit values).
bool IsValidAccessMode(int mode) { return (mode & ~6) == 0; }

}  // namespace

extern "C" {

int _fseeki64(FILE* stream, long long offset, int origin) {
  if (stream == nullptr) {
    errno = EINVAL;
    return -1;
  }
  return fseeko(stream, static_cast<off_t>(offset), origin);
}

long long _ftelli64(FILE* stream) {
  if (stream == nullptr) {
    errno = EINVAL;
    return -1;
  }
  return ftello(stream);
}

long long _lseeki64(int fd, long long offset, int origin) {
  return lseek(fd, static_cast<off_t>(offset), origin);
}

long long _filelengthi64(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

long _filelength(int fd) { return static_cast<long>(_filelengthi64(fd)); }

int _fileno(FILE* stream) {
  if (stream == nullptr) {
    errno = EINVAL;
    return -1;
  }
  return fileno(stream);
}

errno_t _access_s(const char* path, int mode) {
  if (path == nullptr || !IsValidAccessMode(mode)) return EINVAL;
  return access(MapDrivePath(path).c_str(), mode) == 0 ? 0 : errno;
}

int _access(const char* path, int mode) {
  const errno_t error = _access_s(path, mode);
  if (error == 0) return 0;
  errno = error;
  return -1;
}

int _unlink(const char* filename) {
  if (filename == nullptr) {
    errno = EINVAL;
    return -1;
  }
  return unlink(MapDrivePath(filename).c_str());
}

int _mkdir(const char* dirname) {
  if (dirname == nullptr) {
    errno = EINVAL;
    return -1;
  }
  lumora::platform::EnsureDriveFolder(dirname);
  return mkdir(MapDrivePath(dirname).c_str(), 0777);
}

int _rmdir(const char* dirname) {
  if (dirname == nullptr) {
    errno = EINVAL;
    return -1;
  }
  return rmdir(MapDrivePath(dirname).c_str());
}

errno_t fopen_s(FILE** pFile, const char* filename, const char* mode) {
  if (pFile == nullptr) return EINVAL;
  *pFile = fopen_mapped(filename, mode);
  return *pFile != nullptr ? 0 : errno;
}

FILE* _fsopen(const char* filename, const char* mode, int shflag) { return fopen_mapped(filename, mode); }

}  // extern "C"
