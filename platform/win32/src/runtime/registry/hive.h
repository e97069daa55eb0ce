// The registry as a tree in memory. Names compare without regard to ASCII case, as Windows
// compares them; subkeys are kept in that order, values in the order they were first set.
#pragma once

#include <windef.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::platform {

bool RegistryNamesEqual(std::string_view a, std::string_view b);

struct RegistryValue {
  std::string name;
  DWORD type;
  std::string data;  // the bytes exactly as set
};

struct RegistryKey {
  std::string name;
  uint64_t last_write = 0;  // FILETIME
  std::vector<std::unique_ptr<RegistryKey>> subkeys;
  std::vector<RegistryValue> values;

  RegistryKey* FindSubkey(std::string_view key_name) const;
  RegistryKey& AddSubkey(std::string_view key_name);
  bool RemoveSubkey(std::string_view key_name);
  const RegistryValue* FindValue(std::string_view value_name) const;
  void SetValue(std::string_view value_name, DWORD type, std::string data);
  bool RemoveValue(std::string_view value_name);
};

// A key's place: the root's name ("HKEY_LOCAL_MACHINE") and the names below it.
using KeyPath = std::vector<std::string>;

KeyPath JoinPath(const KeyPath& base, const char* relative);

class Hive {
 public:
  // The root keys and HKEY_LOCAL_MACHINE\SOFTWARE\Classes (HKEY_CLASSES_ROOT) always exist.
  Hive();

  RegistryKey* Find(const KeyPath& path) const;
  // Creates the missing keys along `path`; `created` tells whether the last one was new.
  RegistryKey& Create(const KeyPath& path, uint64_t now, bool& created);
  // Removes the key and everything below it; false when it is not there.
  bool Remove(const KeyPath& path);

  const RegistryKey& top() const { return top_; }

  static const KeyPath& ClassesRootPath();
  // Keys that always exist and cannot be deleted.
  static bool IsPermanent(const KeyPath& path);

 private:
  RegistryKey top_;  // nameless; its subkeys are the roots
};

}  // namespace lumora::platform
