/*
 * Implements the registry tree: lookup and editing inside one key, and walks from the nameless top
 * key along a path of names. Hive goes down one component at a time through FindSubkey and
 * AddSubkey, which both depend on the subkeys being sorted by NameLess. Values are searched
 * linearly because they stay in the order they were set. Nothing here locks, so callers must
 * serialize changes and not hold pointers across them.
 */
#include "runtime/registry/hive.h"

#include <algorithm>

namespace lumora::platform {
namespace {

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Windows orders subkeys by their upper-cased names.
bool NameLess(std::string_view a, std::string_view b) {
  // Bytes compare as unsigned, so those from 0x80 up sort after ASCII even where char is signed.
  // Folding to upper case matters for the order: '_' (0x5F) comes after 'b', which counts as 'B'
  // (0x42).
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(FoldAscii(x)) < static_cast<unsigned char>(FoldAscii(y));
  });
}

const char* const kRootNames[] = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_USERS",
                                  "HKEY_CURRENT_CONFIG"};

}  // namespace

bool RegistryNamesEqual(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

RegistryKey* RegistryKey::FindSubkey(std::string_view key_name) const {
  auto found = std::lower_bound(subkeys.begin(), subkeys.end(), key_name,
                                [](const std::unique_ptr<RegistryKey>& key, std::string_view wanted) {
                                  return NameLess(key->name, wanted);
                                });
  // lower_bound gives the first subkey not less than the name, which may be a different key, so
  // equality is checked as well.
  if (found == subkeys.end() || !RegistryNamesEqual((*found)->name, key_name)) return nullptr;
  return found->get();
}

RegistryKey& RegistryKey::AddSubkey(std::string_view key_name) {
  if (RegistryKey* existing = FindSubkey(key_name)) return *existing;
  auto place = std::lower_bound(subkeys.begin(), subkeys.end(), key_name,
                                [](const std::unique_ptr<RegistryKey>& key, std::string_view wanted) {
                                  return NameLess(key->name, wanted);
                                });
  auto key = std::make_unique<RegistryKey>();
  key->name = std::string(key_name);
  // The reference stays valid when siblings are added later, since the vector moves only the
  // owning pointers and not the keys.
  return **subkeys.insert(place, std::move(key));
}

bool RegistryKey::RemoveSubkey(std::string_view key_name) {
  auto found = std::find_if(subkeys.begin(), subkeys.end(), [&](const std::unique_ptr<RegistryKey>& key) {
    return RegistryNamesEqual(key->name, key_name);
  });
  if (found == subkeys.end()) return false;
  subkeys.erase(found);
  return true;
}

const RegistryValue* RegistryKey::FindValue(std::string_view value_name) const {
  auto found = std::find_if(values.begin(), values.end(),
                            [&](const RegistryValue& value) { return RegistryNamesEqual(value.name, value_name); });
  return found == values.end() ? nullptr : &*found;
}

// An existing value keeps its place and the spelling of its name; only type and data change. The
// key's last_write is left to the caller.
void RegistryKey::SetValue(std::string_view value_name, DWORD type, std::string data) {
  auto found = std::find_if(values.begin(), values.end(),
                            [&](const RegistryValue& value) { return RegistryNamesEqual(value.name, value_name); });
  if (found == values.end()) {
    values.push_back(RegistryValue{std::string(value_name), type, std::move(data)});
    return;
  }
  found->type = type;
  found->data = std::move(data);
}

bool RegistryKey::RemoveValue(std::string_view value_name) {
  auto found = std::find_if(values.begin(), values.end(),
                            [&](const RegistryValue& value) { return RegistryNamesEqual(value.name, value_name); });
  if (found == values.end()) return false;
  values.erase(found);
  return true;
}

KeyPath JoinPath(const KeyPath& base, const char* relative) {
  KeyPath path = base;
  std::string component;
  // The terminator ends a component just as a backslash does, so the last one is not lost. Empty
  // components are dropped: "\A\\B\" adds A and B. A null string returns the base unchanged.
  for (const char* p = relative; p != nullptr; ++p) {
    if (*p != '\\' && *p != '\0') {
      component += *p;
      continue;
    }
    if (!component.empty()) path.push_back(component);
    component.clear();
    if (*p == '\0') break;
  }
  return path;
}

Hive::Hive() {
  for (const char* root : kRootNames) top_.AddSubkey(root);
  bool created = false;
  Create(ClassesRootPath(), 0, created);
}

RegistryKey* Hive::Find(const KeyPath& path) const {
  const RegistryKey* key = &top_;
  for (const std::string& name : path) {
    key = key->FindSubkey(name);
    if (key == nullptr) return nullptr;
  }
  return const_cast<RegistryKey*>(key);
}

// Adding a key stamps it and its parent. If only Classes exists, creating A\B below it stamps
// Classes, A and B. An empty path returns the top key with `created` false.
RegistryKey& Hive::Create(const KeyPath& path, uint64_t now, bool& created) {
  RegistryKey* key = &top_;
  created = false;
  for (const std::string& name : path) {
    RegistryKey* next = key->FindSubkey(name);
    if (next == nullptr) {
      next = &key->AddSubkey(name);
      next->last_write = now;
      key->last_write = now;
      created = true;
    } else {
      created = false;
    }
    key = next;
  }
  return *key;
}

bool Hive::Remove(const KeyPath& path) {
  // The top key has no parent to be removed from, and the line below needs at least one component.
  if (path.empty()) return false;
  RegistryKey* parent = Find(KeyPath(path.begin(), path.end() - 1));
  return parent != nullptr && parent->RemoveSubkey(path.back());
}

const KeyPath& Hive::ClassesRootPath() {
  static const KeyPath path{"HKEY_LOCAL_MACHINE", "SOFTWARE", "Classes"};
  return path;
}

// True for the top, the roots and each step towards Classes: HKEY_LOCAL_MACHINE\software is
// permanent, HKEY_LOCAL_MACHINE\SOFTWARE\Other is not. Anything longer than the Classes path is
// rejected before std::equal could run past its end.
bool Hive::IsPermanent(const KeyPath& path) {
  if (path.size() <= 1) return true;
  const KeyPath& classes = ClassesRootPath();
  if (path.size() > classes.size()) return false;
  return std::equal(path.begin(), path.end(), classes.begin(), RegistryNamesEqual);
}

}  // namespace lumora::platform
