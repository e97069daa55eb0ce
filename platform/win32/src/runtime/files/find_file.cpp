// Directory search. The matching entries are read when the search starts, so that a search
// handle never holds a directory stream open and entries come back in a stable order.
#include "runtime/files/errno_map.h"
#include "runtime/files/file_attributes.h"
#include "runtime/time/file_time.h"

#include <drivepath.h>
#include <errhandlingapi.h>
#include <fileapi.h>
#include <kernel_object.h>
#include <winerror.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

using namespace lumora::platform;

class FindObject : public KernelObject {
 public:
  explicit FindObject(std::vector<WIN32_FIND_DATAA> entries) : entries_(std::move(entries)) {}
  void AddPollFds(std::vector<pollfd>& fds) override {}
  bool IsSignalledLocked(DWORD tid) override { return false; }
  bool IsWaitable() const override { return false; }

  bool Next(WIN32_FIND_DATAA& data) {
    std::lock_guard<std::mutex> guard(Lock());
    if (next_ >= entries_.size()) return false;
    data = entries_[next_++];
    return true;
  }

 private:
  std::vector<WIN32_FIND_DATAA> entries_;
  size_t next_ = 0;
};

struct SearchSpec {
  std::string folder;  // mapped
  std::string glob;    // fnmatch pattern
};

bool IsDrivePath(const char* path) {
  return ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) && path[1] == ':';
}

// Windows wildcards are '*' and '?' only; "*.*" matches every name, dotted or not.
std::string GlobFromWildcards(const std::string& wildcards) {
  if (wildcards == "*.*") return "*";
  std::string glob;
  for (char c : wildcards) {
    if (c == '[' || c == ']' || c == '\\') glob += '\\';
    glob += c;
  }
  return glob;
}

SearchSpec SplitSearch(const char* pattern) {
  const std::string text = pattern;
  const bool drive = IsDrivePath(pattern);
  const size_t cut = drive ? text.find_last_of("\\/") : text.find_last_of('/');
  SearchSpec spec;
  if (cut == std::string::npos) {
    spec.folder = drive ? MapDrivePath(text.substr(0, 2).c_str()) : ".";
    spec.glob = GlobFromWildcards(text.substr(drive ? 2 : 0));
  } else {
    const std::string folder = text.substr(0, cut + 1);
    spec.folder = drive ? MapDrivePath(folder.c_str()) : (cut == 0 ? "/" : text.substr(0, cut));
    spec.glob = GlobFromWildcards(text.substr(cut + 1));
  }
  return spec;
}

WIN32_FIND_DATAA EntryData(const std::string& name, const struct stat& info) {
  WIN32_FIND_DATAA data{};
  data.dwFileAttributes = AttributesFromStat(info, name);
  // Linux keeps no creation time in stat; the status-change time stands in for it.
  data.ftCreationTime = MakeFileTime(FileTimeFromTimespec(info.st_ctim));
  data.ftLastAccessTime = MakeFileTime(FileTimeFromTimespec(info.st_atim));
  data.ftLastWriteTime = MakeFileTime(FileTimeFromTimespec(info.st_mtim));
  const uint64_t size = S_ISDIR(info.st_mode) ? 0 : static_cast<uint64_t>(info.st_size);
  data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
  std::strncpy(data.cFileName, name.c_str(), MAX_PATH - 1);
  return data;
}

// The matching entries sorted by name; false (with the last error set) when the folder
// cannot be read.
bool ReadMatches(const SearchSpec& spec, std::vector<WIN32_FIND_DATAA>& entries) {
  DIR* dir = opendir(spec.folder.c_str());
  if (dir == nullptr) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
    return false;
  }
  while (dirent* entry = readdir(dir)) {
    if (fnmatch(spec.glob.c_str(), entry->d_name, FNM_CASEFOLD) != 0) continue;
    struct stat info {};
    if (fstatat(dirfd(dir), entry->d_name, &info, 0) != 0) continue;
    entries.push_back(EntryData(entry->d_name, info));
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(), [](const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
    return strcasecmp(a.cFileName, b.cFileName) < 0;
  });
  return true;
}

}  // namespace

extern "C" HANDLE WINAPI FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
  if (lpFileName == nullptr || lpFindFileData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const SearchSpec spec = SplitSearch(lpFileName);
  std::vector<WIN32_FIND_DATAA> entries;
  if (!ReadMatches(spec, entries)) return INVALID_HANDLE_VALUE;
  if (spec.glob.empty() || entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto search = std::make_shared<FindObject>(std::move(entries));
  search->Next(*lpFindFileData);
  HANDLE handle = InsertHandle(search);
  if (handle == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

extern "C" BOOL WINAPI FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) {
  std::shared_ptr<FindObject> search = LookupHandleAs<FindObject>(hFindFile);
  if (!search || lpFindFileData == nullptr) {
    SetLastError(search ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!search->Next(*lpFindFileData)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL WINAPI FindClose(HANDLE hFindFile) {
  if (!LookupHandleAs<FindObject>(hFindFile) || !RemoveHandle(hFindFile)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
