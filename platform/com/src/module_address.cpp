// Which loaded module an address belongs to. An HMODULE is the load address of its shared
// object (see libloaderapi.h), which dladdr reports.
#include <com_internal.h>

#include <dlfcn.h>

namespace lumora::platform {

HMODULE ModuleOfAddress(const void* address) {
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0) return nullptr;
  return reinterpret_cast<HMODULE>(info.dli_fbase);
}

// The vtable pointer of a polymorphic object points into the vtables of its most derived
// class, which the module defining that class holds.
HMODULE ModuleOfObject(const void* polymorphicObject) {
  if (polymorphicObject == nullptr) return nullptr;
  const void* vtable = *static_cast<const void* const*>(polymorphicObject);
  return ModuleOfAddress(vtable);
}

}  // namespace lumora::platform
