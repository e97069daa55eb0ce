/*
 * Hands out handles for open keys and turns them back into paths. Predefined handles resolve by
 * comparison alone, without the table or its lock. An open handle stores a copy of the path and no
 * pointer into the hive, so it stays usable when the hive is reloaded, but the key it names may be
 * gone.
 */
#include "runtime/registry/key_table.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace lumora::platform {
namespace {

struct KeyTable {
  std::mutex lock;
  std::unordered_map<HKEY, KeyPath> open;
  uintptr_t next = 0x1000;
};

// Never destroyed, so handles can still be closed from static destructors.
KeyTable& Keys() {
  static KeyTable* table = new KeyTable;
  return *table;
}

bool PredefinedPath(HKEY key, KeyPath& path) {
  if (key == HKEY_CLASSES_ROOT) {
    path = Hive::ClassesRootPath();
  } else if (key == HKEY_LOCAL_MACHINE) {
    path = {"HKEY_LOCAL_MACHINE"};
  } else if (key == HKEY_CURRENT_USER) {
    path = {"HKEY_CURRENT_USER"};
  } else if (key == HKEY_USERS) {
    path = {"HKEY_USERS"};
  } else if (key == HKEY_CURRENT_CONFIG) {
    path = {"HKEY_CURRENT_CONFIG"};
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool IsPredefinedKey(HKEY key) {
  KeyPath unused;
  return PredefinedPath(key, unused);
}

HKEY OpenKeyHandle(const KeyPath& path) {
  KeyTable& table = Keys();
  std::lock_guard<std::mutex> guard(table.lock);
  const HKEY handle = reinterpret_cast<HKEY>(table.next);
  // Numbers only move forward, so a closed handle's number is not given to the next key.
  table.next += 4;
  table.open[handle] = path;
  return handle;
}

// False for a handle that is not in the table, such as one closed before.
bool CloseKeyHandle(HKEY key) {
  KeyTable& table = Keys();
  std::lock_guard<std::mutex> guard(table.lock);
  return table.open.erase(key) == 1;
}

bool ResolveKey(HKEY key, KeyPath& path) {
  if (PredefinedPath(key, path)) return true;
  KeyTable& table = Keys();
  std::lock_guard<std::mutex> guard(table.lock);
  auto found = table.open.find(key);
  if (found == table.open.end()) return false;
  path = found->second;
  return true;
}

}  // namespace lumora::platform
