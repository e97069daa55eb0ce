// Class objects and CoCreateInstance. A class is looked for among the platform's own
// classes first, then under HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32, whose module is
// loaded once per process and asked through its DllGetClassObject. CoFreeUnusedLibraries
// frees the loaded servers whose DllCanUnloadNow answers S_OK.
#include <com_internal.h>
#include <libloaderapi.h>
#include <errhandlingapi.h>
#include <winreg.h>
#include <wchar_util.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

using lumora::platform::FindPlatformClass;
using lumora::platform::PlatformClassCreate;

// An export found by GetProcAddress, as the function type it is documented with.
template <class Function>
Function ExportAs(FARPROC proc) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

// The class object of a platform class.
class PlatformClassFactory final : public IClassFactory {
 public:
  explicit PlatformClassFactory(PlatformClassCreate create) : create_(create) {}

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  STDMETHODIMP CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (pUnkOuter != nullptr && riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    return create_(pUnkOuter, riid, ppv);
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }

 private:
  PlatformClassCreate create_;
  std::atomic<ULONG> refs_{1};
};

struct ServerModule {
  std::string path;
  HMODULE module = nullptr;
  LPFNGETCLASSOBJECT getClassObject = nullptr;
  int callsInProgress = 0;  // CoFreeUnusedLibraries leaves a module alone while > 0
};

// Recursive: loading a module runs its DllMain, which may itself create objects.
std::recursive_mutex g_serversLock;
std::vector<ServerModule>& Servers() {
  static std::vector<ServerModule> servers;
  return servers;
}

std::string InprocServerKey(REFCLSID clsid) {
  OLECHAR text[CHARS_IN_GUID];
  StringFromGUID2(clsid, text, CHARS_IN_GUID);
  return "CLSID\\" + lumora::wtext::ToUtf8(text) + "\\InprocServer32";
}

// The module path registered for the class, or an empty text.
std::string RegisteredServerPath(REFCLSID clsid) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, InprocServerKey(clsid).c_str(), 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return std::string();
  }
  char path[MAX_PATH * 4] = {};
  DWORD size = sizeof(path) - 1;
  DWORD type = REG_NONE;
  const LSTATUS status =
      RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::string();
  return std::string(path);
}

// Finds or loads the server and marks a call in progress; E_* on failure.
HRESULT AcquireServer(const std::string& path, LPFNGETCLASSOBJECT* getClassObject) {
  std::lock_guard<std::recursive_mutex> guard(g_serversLock);
  for (ServerModule& server : Servers()) {
    if (server.path == path) {
      ++server.callsInProgress;
      *getClassObject = server.getClassObject;
      return S_OK;
    }
  }
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) {
    const DWORD error = GetLastError();
    return error != 0 ? HRESULT_FROM_WIN32(error) : CO_E_DLLNOTFOUND;
  }
  auto entry = ExportAs<LPFNGETCLASSOBJECT>(GetProcAddress(module, "DllGetClassObject"));
  if (entry == nullptr) {
    FreeLibrary(module);
    return CO_E_ERRORINDLL;
  }
  Servers().push_back(ServerModule{path, module, entry, 1});
  *getClassObject = entry;
  return S_OK;
}

void ReleaseServer(const std::string& path) {
  std::lock_guard<std::recursive_mutex> guard(g_serversLock);
  for (ServerModule& server : Servers()) {
    if (server.path == path && server.callsInProgress > 0) --server.callsInProgress;
  }
}

HRESULT GetRegisteredClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  const std::string path = RegisteredServerPath(rclsid);
  if (path.empty()) return REGDB_E_CLASSNOTREG;
  LPFNGETCLASSOBJECT getClassObject = nullptr;
  HRESULT hr = AcquireServer(path, &getClassObject);
  if (FAILED(hr)) return hr;
  hr = getClassObject(rclsid, riid, ppv);
  ReleaseServer(path);
  return hr;
}

}  // namespace

STDAPI CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid,
                        LPVOID* ppv) {
  if (ppv == nullptr) return E_INVALIDARG;
  *ppv = nullptr;
  if ((dwClsContext & CLSCTX_INPROC) == 0) return REGDB_E_CLASSNOTREG;
  if (PlatformClassCreate create = FindPlatformClass(rclsid)) {
    auto* factory = new PlatformClassFactory(create);
    const HRESULT hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
  }
  return GetRegisteredClassObject(rclsid, riid, ppv);
}

STDAPI CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                        LPVOID* ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory,
                                reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(pUnkOuter, riid, ppv);
  factory->Release();
  return hr;
}

STDAPI_(void) CoFreeUnusedLibraries() {
  std::lock_guard<std::recursive_mutex> guard(g_serversLock);
  std::vector<ServerModule>& servers = Servers();
  for (size_t i = 0; i < servers.size();) {
    ServerModule& server = servers[i];
    auto canUnload =
        ExportAs<LPFNCANUNLOADNOW>(GetProcAddress(server.module, "DllCanUnloadNow"));
    if (server.callsInProgress == 0 && canUnload != nullptr && canUnload() == S_OK) {
      FreeLibrary(server.module);
      servers.erase(servers.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

STDAPI_(void) CoFreeUnusedLibrariesEx(DWORD, DWORD) { CoFreeUnusedLibraries(); }
