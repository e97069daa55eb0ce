// Setting, reading and deleting values.
#include "runtime/registry/reg_common.h"

#include <cstring>

namespace {

using namespace lumora::platform;

std::string ValueName(LPCSTR name) { return name != nullptr ? name : ""; }

// RegQueryValue reads the default value as a string: an unset one reads as "", and the
// terminator is always there.
std::string DefaultString(const RegistryKey& key) {
  const RegistryValue* value = key.FindValue("");
  if (value == nullptr || (value->type != REG_SZ && value->type != REG_EXPAND_SZ)) return std::string(1, '\0');
  std::string text = value->data;
  if (text.empty() || text.back() != '\0') text += '\0';
  return text;
}

}  // namespace

extern "C" LSTATUS WINAPI RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType,
                                         const BYTE* lpData, DWORD cbData) {
  KeyPath path;
  if (const LONG status = ResolveOrFail(hKey, path)) return status;
  if (lpData == nullptr && cbData > 0) return ERROR_NOACCESS;
  std::string data(reinterpret_cast<const char*>(lpData), lpData != nullptr ? cbData : 0);
  return Registry().Modify([&](Hive& hive, bool& modified) -> LONG {
    RegistryKey* key = hive.Find(path);
    if (key == nullptr) return ERROR_KEY_DELETED;
    key->SetValue(ValueName(lpValueName), dwType, data);
    key->last_write = RegistryNow();
    modified = true;
    return ERROR_SUCCESS;
  });
}

// Sets the default value of the subkey (created when missing) to the text with its terminator;
// cbData is ignored, as on Windows.
extern "C" LSTATUS WINAPI RegSetValueA(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD cbData) {
  if (dwType != REG_SZ || lpData == nullptr) return ERROR_INVALID_PARAMETER;
  KeyPath base;
  if (const LONG status = ResolveOrFail(hKey, base)) return status;
  const KeyPath target = JoinPath(base, lpSubKey);
  const std::string text(lpData, std::strlen(lpData) + 1);
  return Registry().Modify([&](Hive& hive, bool& modified) -> LONG {
    if (hive.Find(base) == nullptr) return ERROR_KEY_DELETED;
    bool created = false;
    RegistryKey& key = hive.Create(target, RegistryNow(), created);
    key.SetValue("", REG_SZ, text);
    key.last_write = RegistryNow();
    modified = true;
    return ERROR_SUCCESS;
  });
}

extern "C" LSTATUS WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                           LPBYTE lpData, LPDWORD lpcbData) {
  if (lpData != nullptr && lpcbData == nullptr) return ERROR_INVALID_PARAMETER;
  KeyPath path;
  if (const LONG status = ResolveOrFail(hKey, path)) return status;
  return Registry().Read([&](const Hive& hive) -> LONG {
    const RegistryKey* key = hive.Find(path);
    if (key == nullptr) return ERROR_KEY_DELETED;
    const RegistryValue* value = key->FindValue(ValueName(lpValueName));
    if (value == nullptr) return ERROR_FILE_NOT_FOUND;
    if (lpType != nullptr) *lpType = value->type;
    return CopyDataOut(value->data, lpData, lpcbData);
  });
}

extern "C" LSTATUS WINAPI RegQueryValueA(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, PLONG lpcbData) {
  if (lpData != nullptr && lpcbData == nullptr) return ERROR_INVALID_PARAMETER;
  KeyPath base;
  if (const LONG status = ResolveOrFail(hKey, base)) return status;
  const KeyPath target = JoinPath(base, lpSubKey);
  return Registry().Read([&](const Hive& hive) -> LONG {
    const RegistryKey* key = hive.Find(target);
    if (key == nullptr) return ERROR_FILE_NOT_FOUND;
    DWORD size = lpcbData != nullptr ? static_cast<DWORD>(*lpcbData) : 0;
    const LONG status = CopyDataOut(DefaultString(*key), reinterpret_cast<LPBYTE>(lpData),
                                    lpcbData != nullptr ? &size : nullptr);
    if (lpcbData != nullptr) *lpcbData = static_cast<LONG>(size);
    return status;
  });
}

extern "C" LSTATUS WINAPI RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
  KeyPath path;
  if (const LONG status = ResolveOrFail(hKey, path)) return status;
  return Registry().Modify([&](Hive& hive, bool& modified) -> LONG {
    RegistryKey* key = hive.Find(path);
    if (key == nullptr) return ERROR_KEY_DELETED;
    modified = key->RemoveValue(ValueName(lpValueName));
    if (!modified) return ERROR_FILE_NOT_FOUND;
    key->last_write = RegistryNow();
    return ERROR_SUCCESS;
  });
}
