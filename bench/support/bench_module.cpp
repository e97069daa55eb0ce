/*
 * Finds the module from the place of the running benchmark and makes objects straight from its
 * class factory, without a registered class.
 */
#include "bench_module.h"

#include <filesystem>

namespace bench {

std::string ModulePath() {
  char exe[1024] = {};
  GetModuleFileNameA(nullptr, exe, sizeof(exe));
  // "/b/bin/bench" goes up twice to "/b", then down into "/b/lib".
  return (std::filesystem::path(exe).parent_path().parent_path() / "lib" / "LumoraDsFilters.so").string();
}

void* CreateFromModule(HMODULE module, REFCLSID clsid, REFIID iid) {
  typedef HRESULT(STDAPICALLTYPE * GetClassObjectFn)(REFCLSID, REFIID, void**);
  auto getClassObject =
      reinterpret_cast<GetClassObjectFn>(reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
  IClassFactory* factory = nullptr;
  void* object = nullptr;
  // The factory is released here; the reference on the object passes to the caller.
  if (getClassObject != nullptr && SUCCEEDED(getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)))) {
    factory->CreateInstance(nullptr, iid, &object);
    factory->Release();
  }
  return object;
}

}  // namespace bench
