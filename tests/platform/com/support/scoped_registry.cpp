/*
 * Points the emulated registry at a hive file in the test's own folder for the length of a test
 * and offers read-only helpers for checking what was written. The readers open keys below
 * HKEY_CLASSES_ROOT, so they see the hive that SetUp selected.
 */
#include "scoped_registry.h"

#include <objbase.h>

namespace lumora::test {

void ScopedRegistryTest::SetUp() { lumora::platform::SetRegistryPathForTesting(folder_.Child("registry.hive")); }

void ScopedRegistryTest::TearDown() { lumora::platform::SetRegistryPathForTesting(""); }

std::string ReadClassesRootString(const std::string& path, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::string();
  char value[1024] = {};
  // One byte is held back so the zeroed buffer stays terminated even if the stored text has no
  // terminator. A value over 1023 bytes fails the query and reads as empty.
  DWORD size = sizeof(value) - 1;
  DWORD type = REG_NONE;
  const LSTATUS status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS && type == REG_SZ ? std::string(value) : std::string();
}

bool ClassesRootKeyExists(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::string GuidText(REFGUID guid) {
  // CHARS_IN_GUID covers the 38 characters of the braced form and the terminator.
  OLECHAR text[CHARS_IN_GUID];
  StringFromGUID2(guid, text, CHARS_IN_GUID);
  return lumora::wtext::ToUtf8(text);
}

}  // namespace lumora::test
