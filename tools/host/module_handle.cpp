/*
 * Loads the filter module, finds its exports by name and creates objects through its class
 * factory. The constructor loads and the destructor unloads, so an object obtained from Create
 * must be released before its ModuleHandle goes away. A failed load is kept as a null handle,
 * which later calls turn into E_FAIL.
 */
#include "module_handle.h"

#include <unistd.h>

namespace {

typedef HRESULT(STDAPICALLTYPE* PlainEntry)();
typedef HRESULT(STDAPICALLTYPE* GetClassObjectEntry)(REFCLSID, REFIID, void**);

template <class Fn>
Fn Export(HMODULE module, const char* name) {
  // The cast is unchecked: Fn must match the export's real signature. A missing export comes back
  // as null.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

std::string ModuleHandle::DefaultPath() {
  char self[MAX_PATH] = {};
  // readlink adds no terminator, so the length n bounds the string. "/x/bin/lumora-host" becomes
  // "/x/bin/../lib/LumoraDsFilters.so".
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string folder = n > 0 ? std::string(self, n) : std::string("./lumora-host");
  folder = folder.substr(0, folder.find_last_of('/'));
  return folder + "/../lib/LumoraDsFilters.so";
}

ModuleHandle::ModuleHandle(const std::string& path) : path_(path.empty() ? DefaultPath() : path) {
  module_ = LoadLibraryA(path_.c_str());
  if (module_) {
    char real[MAX_PATH] = {};
    // Keeps the name the loader reports; after a failed load the requested path stays for
    // messages.
    if (GetModuleFileNameA(module_, real, MAX_PATH) > 0) path_ = real;
  }
}

ModuleHandle::~ModuleHandle() {
  if (module_) FreeLibrary(module_);
}

HRESULT ModuleHandle::CallPlain(const char* name) const {
  PlainEntry entry = module_ ? Export<PlainEntry>(module_, name) : nullptr;
  return entry ? entry() : E_FAIL;
}

HRESULT ModuleHandle::Create(REFCLSID clsid, IUnknown** object) const {
  *object = nullptr;
  GetClassObjectEntry entry = module_ ? Export<GetClassObjectEntry>(module_, "DllGetClassObject") : nullptr;
  if (!entry) return E_FAIL;
  IClassFactory* factory = nullptr;
  HRESULT hr = entry(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(object));
  // The factory is needed only for this one call, whether it succeeded or not.
  factory->Release();
  return hr;
}

HRESULT ModuleHandle::TryCreate(REFCLSID clsid) const {
  IUnknown* object = nullptr;
  const HRESULT hr = Create(clsid, &object);
  if (object) object->Release();
  return hr;
}
