// The module as the benchmarks load it: LumoraDsFilters.so beside the benchmark's folder
// (../lib), loaded with LoadLibraryA, its classes made through DllGetClassObject.
#pragma once

#include <objbase.h>
#include <windows.h>

#include <string>

namespace bench {

std::string ModulePath();

// An instance of `clsid` asked for `iid`, or null.
void* CreateFromModule(HMODULE module, REFCLSID clsid, REFIID iid);
template <class T>
T* CreateFromModule(HMODULE module, REFCLSID clsid, REFIID iid) {
  return static_cast<T*>(CreateFromModule(module, clsid, iid));
}

}  // namespace bench
