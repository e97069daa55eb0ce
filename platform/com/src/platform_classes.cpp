// The classes libplatform serves itself (graph manager, mapper, clock, allocator, sinks),
// found by CoCreateInstance before the registry is consulted.
#include <com_internal.h>

#include <cstring>
#include <map>
#include <mutex>

namespace lumora::platform {
namespace {

struct GuidLess {
  bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
};

struct PlatformClassTable {
  std::mutex lock;
  std::map<GUID, PlatformClassCreate, GuidLess> classes;
};

// Built on first use, so that registrations from static initialisers of any translation
// unit find it ready.
PlatformClassTable& Table() {
  static PlatformClassTable table;
  return table;
}

}  // namespace

void RegisterPlatformClass(REFCLSID clsid, PlatformClassCreate create) {
  PlatformClassTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  if (create == nullptr) {
    table.classes.erase(clsid);
  } else {
    table.classes[clsid] = create;
  }
}

PlatformClassCreate FindPlatformClass(REFCLSID clsid) {
  PlatformClassTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.classes.find(clsid);
  return it == table.classes.end() ? nullptr : it->second;
}

}  // namespace lumora::platform
