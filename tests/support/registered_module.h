// The filter module as a property frame reaches it: its page classes registered in the test's
// registry hive under InprocServer32, as DllRegisterServer writes them (that registration as a
// whole is the module tests' subject; writing all 71 classes would cost seconds per test), and
// the module kept loaded while the test runs. Header-only, so that any test area can hold one;
// the area defines LUMORA_MODULE_PATH.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <winreg.h>

#include <cstring>
#include <initializer_list>
#include <string>

namespace lumora::test {

class RegisteredModule {
 public:
  explicit RegisteredModule(std::initializer_list<CLSID> classes) : module_(LoadLibraryA(LUMORA_MODULE_PATH)) {
    registered_ = module_ != nullptr;
    for (const CLSID& clsid : classes) registered_ = registered_ && RegisterInprocServer(clsid, LUMORA_MODULE_PATH);
  }
  ~RegisteredModule() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  RegisteredModule(const RegisteredModule&) = delete;
  RegisteredModule& operator=(const RegisteredModule&) = delete;
  bool ok() const { return registered_; }

 private:
  static bool SetString(HKEY key, const char* name, const char* value) {
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                          static_cast<DWORD>(std::strlen(value) + 1)) == ERROR_SUCCESS;
  }
  static bool RegisterInprocServer(const CLSID& clsid, const char* path) {
    LPOLESTR wide = nullptr;
    if (FAILED(StringFromCLSID(clsid, &wide))) return false;
    std::string text;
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

  HMODULE module_ = nullptr;
  bool registered_ = false;
};

}  // namespace lumora::test
