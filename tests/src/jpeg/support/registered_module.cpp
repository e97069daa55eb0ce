/*
 * Loads the filter module and writes the registry keys through which COM finds the requested
 * classes in it. The constructor does both and records the combined result for ok(); the
 * destructor gives back only the library reference, not the keys.
 */
#include "registered_module.h"

#include <windows.h>
#include <objbase.h>
#include <winreg.h>

#include <cstring>
#include <string>

namespace jpegtest {
namespace {

bool SetString(HKEY key, const char* name, const char* value) {
  // The size of a REG_SZ value counts its terminating null, hence the extra byte.
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                        static_cast<DWORD>(std::strlen(value) + 1)) == ERROR_SUCCESS;
}

bool RegisterInprocServer(const CLSID& clsid, const char* path) {
  LPOLESTR wide = nullptr;
  if (FAILED(StringFromCLSID(clsid, &wide))) return false;
  std::string text;
  // A CLSID's text is plain ASCII, so dropping the high byte loses nothing.
  for (const OLECHAR* c = wide; *c != 0; ++c) text.push_back(static_cast<char>(*c));
  CoTaskMemFree(wide);
  HKEY key = nullptr;
  const std::string name = "CLSID\\" + text + "\\InprocServer32";
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, name.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  const bool written = SetString(key, nullptr, path) && SetString(key, "ThreadingModel", "Both");
  RegCloseKey(key);
  return written;
}

}  // namespace

RegisteredModule::RegisteredModule(std::initializer_list<CLSID> classes) : module_(LoadLibraryA(LUMORA_MODULE_PATH)) {
  registered_ = module_ != nullptr;
  // Once loading or one class fails, the short circuit skips the remaining classes and the result
  // stays false.
  for (const CLSID& clsid : classes) registered_ = registered_ && RegisterInprocServer(clsid, LUMORA_MODULE_PATH);
}

RegisteredModule::~RegisteredModule() {
  if (module_ != nullptr) FreeLibrary(module_);
}

}  // namespace jpegtest
