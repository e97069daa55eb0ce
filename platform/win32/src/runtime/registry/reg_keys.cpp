// Creating, opening, closing and deleting keys.
#include "runtime/registry/reg_common.h"

namespace {

using namespace lumora::platform;

bool KeyExists(const KeyPath& path) {
  return Registry().Read([&](const Hive& hive) -> LONG { return hive.Find(path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND; }) ==
         ERROR_SUCCESS;
}

// Creates `target` below `base` (whose key must still exist).
LONG CreateKey(const KeyPath& base, const KeyPath& target, bool& created) {
  created = false;
  if (KeyExists(target)) return ERROR_SUCCESS;
  return Registry().Modify([&](Hive& hive, bool& modified) -> LONG {
    if (hive.Find(base) == nullptr) return ERROR_KEY_DELETED;
    hive.Create(target, RegistryNow(), created);
    modified = created;
    return ERROR_SUCCESS;
  });
}

}  // namespace

extern "C" LSTATUS WINAPI RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass,
                                          DWORD dwOptions, REGSAM samDesired,
                                          const LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                                          LPDWORD lpdwDisposition) {
  if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  KeyPath base;
  if (const LONG status = ResolveOrFail(hKey, base)) return status;
  // Windows refuses a subkey path that starts at a backslash.
  if (lpSubKey != nullptr && lpSubKey[0] == '\\') return ERROR_BAD_PATHNAME;
  const KeyPath target = JoinPath(base, lpSubKey);
  bool created = false;
  if (const LONG status = CreateKey(base, target, created)) return status;
  *phkResult = OpenKeyHandle(target);
  if (lpdwDisposition != nullptr) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

// With no subkey, RegCreateKey and RegOpenKey hand back the same handle.
extern "C" LSTATUS WINAPI RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
  if (lpSubKey == nullptr || lpSubKey[0] == '\0') {
    KeyPath path;
    if (const LONG status = ResolveOrFail(hKey, path)) return status;
    *phkResult = hKey;
    return ERROR_SUCCESS;
  }
  return RegCreateKeyExA(hKey, lpSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, phkResult,
                         nullptr);
}

extern "C" LSTATUS WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                                        PHKEY phkResult) {
  if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  KeyPath base;
  if (const LONG status = ResolveOrFail(hKey, base)) return status;
  const KeyPath target = JoinPath(base, lpSubKey);
  const LONG status = Registry().Read([&](const Hive& hive) -> LONG {
    if (hive.Find(base) == nullptr) return ERROR_KEY_DELETED;
    return hive.Find(target) != nullptr ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
  if (status != ERROR_SUCCESS) return status;
  *phkResult = OpenKeyHandle(target);
  return ERROR_SUCCESS;
}

extern "C" LSTATUS WINAPI RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
  if (lpSubKey == nullptr || lpSubKey[0] == '\0') {
    KeyPath path;
    if (const LONG status = ResolveOrFail(hKey, path)) return status;
    *phkResult = hKey;
    return ERROR_SUCCESS;
  }
  return RegOpenKeyExA(hKey, lpSubKey, 0, KEY_ALL_ACCESS, phkResult);
}

extern "C" LSTATUS WINAPI RegCloseKey(HKEY hKey) {
  if (IsPredefinedKey(hKey)) return ERROR_SUCCESS;
  return CloseKeyHandle(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// Every change is on disk when its call returns.
extern "C" LSTATUS WINAPI RegFlushKey(HKEY hKey) {
  KeyPath path;
  return ResolveOrFail(hKey, path);
}

extern "C" LSTATUS WINAPI RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
  if (lpSubKey == nullptr) return ERROR_INVALID_PARAMETER;
  KeyPath base;
  if (const LONG status = ResolveOrFail(hKey, base)) return status;
  const KeyPath target = JoinPath(base, lpSubKey);
  if (Hive::IsPermanent(target)) return ERROR_ACCESS_DENIED;
  return Registry().Modify([&](Hive& hive, bool& modified) -> LONG {
    const RegistryKey* key = hive.Find(target);
    if (key == nullptr) return ERROR_FILE_NOT_FOUND;
    if (!key->subkeys.empty()) return ERROR_ACCESS_DENIED;
    modified = hive.Remove(target);
    return ERROR_SUCCESS;
  });
}

extern "C" LSTATUS WINAPI RegDeleteTreeA(HKEY hKey, LPCSTR lpSubKey) {
  KeyPath base;
  if (const LONG status = ResolveOrFail(hKey, base)) return status;
  const bool empty_only = lpSubKey == nullptr;
  const KeyPath target = JoinPath(base, lpSubKey);
  if (!empty_only && Hive::IsPermanent(target)) return ERROR_ACCESS_DENIED;
  return Registry().Modify([&](Hive& hive, bool& modified) -> LONG {
    RegistryKey* key = hive.Find(target);
    if (key == nullptr) return empty_only ? ERROR_KEY_DELETED : ERROR_FILE_NOT_FOUND;
    modified = true;
    if (!empty_only) return hive.Remove(target) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    key->subkeys.clear();
    key->values.clear();
    key->last_write = RegistryNow();
    bool created = false;
    hive.Create(Hive::ClassesRootPath(), RegistryNow(), created);  // emptying HKLM keeps HKCR
    return ERROR_SUCCESS;
  });
}
