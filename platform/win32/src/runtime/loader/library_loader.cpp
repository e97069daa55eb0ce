// LoadLibraryA and friends over dlopen. The table counts LoadLibrary references per module
// (the dynamic linker's own count stays at one), so DllMain sees one attach and one detach.
// The table's lock is recursive and held across DllMain, as the Windows loader lock is, so
// a DllMain may itself load or free libraries.
#include "runtime/loader/loaded_objects.h"

#include <debugapi.h>
#include <drivepath.h>
#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <winerror.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include <dlfcn.h>
#include <strings.h>

namespace {

using namespace lumora::platform;

typedef BOOL (*DllMainFunction)(HINSTANCE, DWORD, LPVOID);

struct LoadedModule {
  void* dl;
  unsigned references;
};

struct ModuleTable {
  std::recursive_mutex lock;
  std::map<HMODULE, LoadedModule> modules;
};

ModuleTable& Modules() {
  static ModuleTable* table = new ModuleTable;  // modules may be freed from static destructors
  return *table;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool HasExtension(const std::string& path) { return BaseName(path).find('.') != std::string::npos; }

// A symbol of `module` itself: dlsym also searches the objects a module depends on, but a
// Windows module exports only its own functions.
void* OwnSymbol(void* dl, HMODULE module, const char* name) {
  void* symbol = dlsym(dl, name);
  if (symbol == nullptr || BaseOfAddress(symbol) != module) return nullptr;
  return symbol;
}

void CallDllMain(void* dl, HMODULE module, DWORD reason, BOOL* result) {
  auto entry = reinterpret_cast<DllMainFunction>(OwnSymbol(dl, module, "DllMain"));
  const BOOL answer = entry != nullptr ? entry(module, reason, nullptr) : TRUE;
  if (result != nullptr) *result = answer;
}

void* OpenFirst(const std::string& file) {
  void* dl = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (dl == nullptr && !HasExtension(file)) dl = dlopen((file + ".so").c_str(), RTLD_NOW | RTLD_LOCAL);
  return dl;
}

// Windows looks for a bare module name in the program's folder before anywhere else.
void* OpenLibrary(const std::string& file) {
  if (file.find('/') == std::string::npos) {
    const std::string program = ExecutablePath();
    const std::string beside = program.substr(0, program.find_last_of('/') + 1) + file;
    if (void* dl = OpenFirst(beside)) return dl;
  }
  return OpenFirst(file);
}

HMODULE FailLoad(DWORD error) {
  SetLastError(error);
  return nullptr;
}

bool MatchesName(const LoadedObject& object, const std::string& name) {
  const std::string with_so = HasExtension(name) ? name : name + ".so";
  for (const std::string& candidate : {BaseName(object.path), BaseName(object.loaded_name)}) {
    if (strcasecmp(candidate.c_str(), name.c_str()) == 0 || strcasecmp(candidate.c_str(), with_so.c_str()) == 0) {
      return true;
    }
  }
  return false;
}

bool FindObject(HMODULE module, LoadedObject& found) {
  for (const LoadedObject& object : LoadedObjects()) {
    if (object.base == module) {
      found = object;
      return true;
    }
  }
  return false;
}

HMODULE MainProgram() {
  const std::vector<LoadedObject> objects = LoadedObjects();
  return objects.empty() ? nullptr : objects.front().base;
}

// A dlopen handle for any loaded object (the caller closes it), or null.
void* HandleOfLoadedObject(HMODULE module) {
  if (module == nullptr || module == MainProgram()) return dlopen(nullptr, RTLD_LAZY);
  LoadedObject object;
  if (!FindObject(module, object)) return nullptr;
  return dlopen(object.loaded_name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
}

}  // namespace

extern "C" HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName) {
  if (lpLibFileName == nullptr || lpLibFileName[0] == '\0') return FailLoad(ERROR_INVALID_PARAMETER);
  ModuleTable& table = Modules();
  std::lock_guard<std::recursive_mutex> guard(table.lock);
  void* dl = OpenLibrary(MapDrivePath(lpLibFileName));
  if (dl == nullptr) {
    const char* reason = dlerror();
    OutputDebugStringA((std::string("LoadLibraryA: ") + (reason != nullptr ? reason : lpLibFileName)).c_str());
    return FailLoad(ERROR_MOD_NOT_FOUND);
  }
  const HMODULE module = BaseOfHandle(dl);
  auto loaded = table.modules.find(module);
  if (loaded != table.modules.end()) {
    ++loaded->second.references;
    dlclose(dl);
    return module;
  }
  table.modules[module] = LoadedModule{dl, 1};
  BOOL attached = TRUE;
  CallDllMain(dl, module, DLL_PROCESS_ATTACH, &attached);
  if (attached) return module;
  // Windows follows a refused attach with the detach call before unloading.
  CallDllMain(dl, module, DLL_PROCESS_DETACH, nullptr);
  table.modules.erase(module);
  dlclose(dl);
  return FailLoad(ERROR_DLL_INIT_FAILED);
}

extern "C" HMODULE WINAPI LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags) {
  return LoadLibraryA(lpLibFileName);
}

extern "C" BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
  ModuleTable& table = Modules();
  std::lock_guard<std::recursive_mutex> guard(table.lock);
  auto loaded = table.modules.find(hLibModule);
  if (loaded == table.modules.end()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  if (--loaded->second.references > 0) return TRUE;
  void* dl = loaded->second.dl;
  CallDllMain(dl, hLibModule, DLL_PROCESS_DETACH, nullptr);
  table.modules.erase(hLibModule);
  dlclose(dl);
  return TRUE;
}

extern "C" FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  // Values below 64 Ki are ordinals, which shared objects do not have.
  if (reinterpret_cast<uintptr_t>(lpProcName) <= 0xFFFF) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  ModuleTable& table = Modules();
  std::lock_guard<std::recursive_mutex> guard(table.lock);
  auto loaded = table.modules.find(hModule);
  void* dl = loaded != table.modules.end() ? loaded->second.dl : HandleOfLoadedObject(hModule);
  if (dl == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  const HMODULE module = hModule != nullptr ? hModule : MainProgram();
  void* symbol = OwnSymbol(dl, module, lpProcName);
  if (loaded == table.modules.end()) dlclose(dl);
  if (symbol == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

extern "C" HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
  if (lpModuleName == nullptr) return MainProgram();
  const std::string name = lpModuleName;
  const bool by_path = name.find('/') != std::string::npos || name.find('\\') != std::string::npos;
  const std::string wanted = by_path ? RealPath(MapDrivePath(lpModuleName)) : name;
  for (const LoadedObject& object : LoadedObjects()) {
    if (by_path ? object.path == wanted : MatchesName(object, wanted)) return object.base;
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

// A path that does not fit is cut, terminated, and reported with the buffer size and
// ERROR_INSUFFICIENT_BUFFER, as Windows does.
extern "C" DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  LoadedObject object;
  std::string path;
  if (hModule == nullptr) {
    path = ExecutablePath();
  } else if (FindObject(hModule, object)) {
    path = object.path;
  } else {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (lpFilename == nullptr || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() < nSize) {
    std::memcpy(lpFilename, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
  }
  std::memcpy(lpFilename, path.data(), nSize - 1);
  lpFilename[nSize - 1] = '\0';
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return nSize;
}

extern "C" BOOL WINAPI DisableThreadLibraryCalls(HMODULE hLibModule) { return TRUE; }
