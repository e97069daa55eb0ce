#include "runtime/loader/loaded_objects.h"

#include <module_internal.h>

#include <climits>
#include <cstdlib>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace lumora::platform {
namespace {

struct ObjectAddress {
  const void* inside;
  std::string name;
};

// Runs under the dynamic linker's lock: only collect here, look up afterwards.
int CollectObject(dl_phdr_info* info, size_t, void* data) {
  auto* objects = static_cast<std::vector<ObjectAddress>*>(data);
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    if (info->dlpi_phdr[i].p_type != PT_LOAD) continue;
    const auto inside = reinterpret_cast<const void*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
    objects->push_back(ObjectAddress{inside, info->dlpi_name != nullptr ? info->dlpi_name : ""});
    break;
  }
  return 0;
}

}  // namespace

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

std::string ExecutablePath() { return RealPath("/proc/self/exe"); }

HMODULE BaseOfAddress(const void* address) {
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0) return nullptr;
  return static_cast<HMODULE>(info.dli_fbase);
}

HMODULE BaseOfHandle(void* dl) {
  link_map* map = nullptr;
  if (dlinfo(dl, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return nullptr;
  if (map->l_ld != nullptr) return BaseOfAddress(map->l_ld);
  return reinterpret_cast<HMODULE>(map->l_addr);
}

std::vector<LoadedObject> LoadedObjects() {
  std::vector<ObjectAddress> addresses;
  dl_iterate_phdr(CollectObject, &addresses);
  std::vector<LoadedObject> objects;
  for (size_t i = 0; i < addresses.size(); ++i) {
    const HMODULE base = BaseOfAddress(addresses[i].inside);
    if (base == nullptr) continue;
    const bool main_program = i == 0;
    objects.push_back(LoadedObject{base, main_program ? ExecutablePath() : RealPath(addresses[i].name),
                                   main_program ? std::string() : addresses[i].name});
  }
  return objects;
}

HMODULE ModuleFromAddress(const void* address) { return BaseOfAddress(address); }

}  // namespace lumora::platform
