// Enumerating subkeys and values, and the key summary.
#include "runtime/registry/reg_common.h"

#include "runtime/time/file_time.h"

#include <algorithm>

namespace {

using namespace lumora::platform;

// Runs `read` on the key behind the handle.
template <class Read>
LONG WithKey(HKEY hKey, Read read) {
  KeyPath path;
  if (const LONG status = ResolveOrFail(hKey, path)) return status;
  return Registry().Read([&](const Hive& hive) -> LONG {
    const RegistryKey* key = hive.Find(path);
    return key == nullptr ? ERROR_KEY_DELETED : read(*key);
  });
}

void SetIf(LPDWORD target, size_t value) {
  if (target != nullptr) *target = static_cast<DWORD>(value);
}

}  // namespace

extern "C" LSTATUS WINAPI RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName,
                                        LPDWORD lpReserved, LPSTR lpClass, LPDWORD lpcchClass,
                                        PFILETIME lpftLastWriteTime) {
  if (lpName == nullptr || lpcchName == nullptr) return ERROR_INVALID_PARAMETER;
  return WithKey(hKey, [&](const RegistryKey& key) -> LONG {
    if (dwIndex >= key.subkeys.size()) return ERROR_NO_MORE_ITEMS;
    const RegistryKey& subkey = *key.subkeys[dwIndex];
    if (const LONG status = CopyNameOut(subkey.name, lpName, lpcchName)) return status;
    if (lpClass != nullptr && lpcchClass != nullptr && *lpcchClass > 0) lpClass[0] = '\0';
    SetIf(lpcchClass, 0);
    if (lpftLastWriteTime != nullptr) *lpftLastWriteTime = MakeFileTime(subkey.last_write);
    return ERROR_SUCCESS;
  });
}

extern "C" LSTATUS WINAPI RegEnumKeyA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName) {
  return RegEnumKeyExA(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
}

extern "C" LSTATUS WINAPI RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                                        LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (lpValueName == nullptr || lpcchValueName == nullptr) return ERROR_INVALID_PARAMETER;
  if (lpData != nullptr && lpcbData == nullptr) return ERROR_INVALID_PARAMETER;
  return WithKey(hKey, [&](const RegistryKey& key) -> LONG {
    if (dwIndex >= key.values.size()) return ERROR_NO_MORE_ITEMS;
    const RegistryValue& value = key.values[dwIndex];
    if (const LONG status = CopyNameOut(value.name, lpValueName, lpcchValueName)) return status;
    if (lpType != nullptr) *lpType = value.type;
    return CopyDataOut(value.data, lpData, lpcbData);
  });
}

// Lengths are in characters without the terminator; the class is always empty.
extern "C" LSTATUS WINAPI RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                                           LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                                           LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen,
                                           LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                                           PFILETIME lpftLastWriteTime) {
  return WithKey(hKey, [&](const RegistryKey& key) -> LONG {
    size_t longest_subkey = 0;
    for (const auto& subkey : key.subkeys) longest_subkey = std::max(longest_subkey, subkey->name.size());
    size_t longest_name = 0;
    size_t longest_data = 0;
    for (const RegistryValue& value : key.values) {
      longest_name = std::max(longest_name, value.name.size());
      longest_data = std::max(longest_data, value.data.size());
    }
    if (lpClass != nullptr && lpcchClass != nullptr && *lpcchClass > 0) lpClass[0] = '\0';
    SetIf(lpcchClass, 0);
    SetIf(lpcSubKeys, key.subkeys.size());
    SetIf(lpcbMaxSubKeyLen, longest_subkey);
    SetIf(lpcbMaxClassLen, 0);
    SetIf(lpcValues, key.values.size());
    SetIf(lpcbMaxValueNameLen, longest_name);
    SetIf(lpcbMaxValueLen, longest_data);
    SetIf(lpcbSecurityDescriptor, 0);
    if (lpftLastWriteTime != nullptr) *lpftLastWriteTime = MakeFileTime(key.last_write);
    return ERROR_SUCCESS;
  });
}
