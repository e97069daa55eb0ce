#include "runtime/registry/reg_common.h"

#include "runtime/time/file_time.h"

#include <cstring>

namespace lumora::platform {

LONG ResolveOrFail(HKEY key, KeyPath& path) {
  return ResolveKey(key, path) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

uint64_t RegistryNow() { return NowAsFileTime(); }

LONG CopyNameOut(const std::string& name, LPSTR buffer, LPDWORD chars) {
  if (buffer == nullptr || chars == nullptr) return ERROR_INVALID_PARAMETER;
  if (name.size() + 1 > *chars) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *chars = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

LONG CopyDataOut(const std::string& data, LPBYTE buffer, LPDWORD bytes) {
  if (buffer != nullptr && bytes == nullptr) return ERROR_INVALID_PARAMETER;
  const DWORD size = static_cast<DWORD>(data.size());
  if (buffer != nullptr && *bytes < size) {
    *bytes = size;
    return ERROR_MORE_DATA;
  }
  if (buffer != nullptr && size > 0) std::memcpy(buffer, data.data(), size);
  if (bytes != nullptr) *bytes = size;
  return ERROR_SUCCESS;
}

}  // namespace lumora::platform
